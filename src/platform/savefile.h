#pragma once

// Files that users keep are replaced whole or not at all.

#include <QByteArrayView>
#include <QString>

namespace strovik {

// Writes the bytes to path through a temporary file in the same folder, which replaces the target
// only once every byte is written, so a failed write leaves an existing file untouched. Returns an
// empty text on success, otherwise the reason.
//
// The file is written unbuffered: a buffered QSaveFile that runs into a full disk or the file size
// limit writes what fits when it is committed, and commits the cut file as a success.
QString writeFileAtomically(const QString &path, QByteArrayView bytes);

} // namespace strovik
