#include "platform/savefile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace strovik {

namespace {

// The reason a step failed. Qt words an error it has no text for as "Unknown error" (a short
// write reports no error of the device at all); the system's error code of the failing call then
// names the cause, "No space left on device" or "File too large".
QString failureReason(const QFileDevice &file, int systemError) {
    const QString unknown = QFile().errorString();
    const QString qtReason = file.errorString();
    const bool qtSaysNothing =
        file.error() == QFileDevice::NoError || qtReason.isEmpty() || qtReason == unknown;
    if (!qtSaysNothing)
        return qtReason;
    return QString::fromLocal8Bit(std::strerror(systemError != 0 ? systemError : EIO));
}

} // namespace

QString writeFileAtomically(const QString &path, QByteArrayView bytes) {
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failureReason(file, errno);
    errno = 0;
    const qint64 written = file.write(bytes.data(), bytes.size());
    if (written != bytes.size()) {
        const QString reason = failureReason(file, errno);
        file.cancelWriting();
        return reason;
    }
    errno = 0;
    if (!file.commit())
        return failureReason(file, errno);
    return {};
}

} // namespace strovik
