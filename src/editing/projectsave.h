#pragma once

#include <QString>


namespace strovik {

// The name a save dialog returned, with ".dat" appended when its file-name part has no extension
// ("model" gives "model.dat", "model.txt" stays).
QString withDatExtension(const QString &path);

} // namespace strovik
