#pragma once

#include <QString>

#include <string>

namespace strovik {

// The name a save dialog returned, with ".dat" appended when its file-name part has no extension
// ("model" gives "model.dat", "model.txt" stays).
QString withDatExtension(const QString &path);

// Writes the bytes to path through a temporary file in the same folder that replaces the target
// only once complete, so a failed write leaves an existing file untouched. Returns an empty text
// on success, otherwise the message naming the file and the reason.
QString saveProjectFile(const QString &path, const std::string &bytes);

} // namespace strovik
