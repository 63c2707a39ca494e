#include "platform/savefile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace strovik {

QString writeFileAtomically(const QString &path, QByteArrayView bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    errno = 0;
    const qint64 written = file.write(bytes.data(), bytes.size());
    if (written != bytes.size()) {
        // A short count comes without an error of the device; the system's error says why.
        const int code = errno != 0 ? errno : EIO;
        const QString reason = file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QString::fromLocal8Bit(std::strerror(code));
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace strovik
