#pragma once

// Writing a generated (or hand-edited) project file text to disk.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace strovik {

// The lines of a text area as the generator saves them: a line end after the last line does not
// start another (empty) line, so an empty area has no lines.
QStringList textAreaLines(const QString &plainText);

// The lines as a project file holds them: every line, the last one too, ended by CR LF, the whole
// text in Windows-1251; or, when a character has no byte there, no bytes, the 1-based line that
// holds it and the character.
struct ProjectLinesBytes {
    QByteArray bytes;
    int badLine = 0;
    QString unencodable;
};
ProjectLinesBytes projectLinesBytes(const QStringList &lines);

// Writes the lines as a project file: every line, the last one too, ended by CR LF, the whole
// text in Windows-1251. The file is replaced only once the new one is complete, so a failed write
// leaves what stood there before. Returns an empty string on success, otherwise the message that
// says why nothing was written.
QString writeProjectFile(const QString &path, const QStringList &lines);

} // namespace strovik
