#pragma once

#include <QString>

#include <string>

class QByteArray;

namespace strovik {

class Platform;

// The file name the save dialogs propose: the project name without its last three characters,
// then the extension ("rama.dat" gives "rama.bmp"; before any project just "bmp").
QString proposedExportName(const std::string &proekt, const QString &extension);

// Goes through writeFileAtomically, so a file that stood at path stays whole when writing fails.
// Returns an empty text on success, otherwise the reason.
QString writeWholeFile(const QString &path, const QByteArray &bytes);

// The message shown when a file cannot be written.
QString writeFailureMessage(const QString &path, const QString &reason);

} // namespace strovik
