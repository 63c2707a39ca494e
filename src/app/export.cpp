#include "app/export.h"

#include "platform/savefile.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>

namespace strovik {

QString proposedExportName(const std::string &proekt, const QString &extension) {
    // Cut characters, not bytes: a Cyrillic project name is stored as UTF-8.
    const QString name = QString::fromStdString(proekt);
    return name.left(std::max<qsizetype>(0, name.size() - 3)) + extension;
}

QString writeWholeFile(const QString &path, const QByteArray &bytes) {
    return writeFileAtomically(path, bytes);
}

QString writeBitmapFile(const QString &path, const QImage &picture) {
    // Encoding into memory first keeps an encoder failure apart from a file failure and leaves
    // the target untouched in both cases.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(picture))
        return writer.errorString();
    return writeWholeFile(path, bytes);
}

QString writeFailureMessage(const QString &path, const QString &reason) {
    return QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path) +
           QStringLiteral(": ") + reason;
}

} // namespace strovik
