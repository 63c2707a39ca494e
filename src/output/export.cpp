#include "output/export.h"

#include "platform/savefile.h"

#include <QDir>

namespace strovik {

QString proposedExportName(const std::string &proekt, const QString &extension) {
    // Cut characters, not bytes: a Cyrillic project name is stored as UTF-8.
    const QString name = QString::fromStdString(proekt);
    return name.left(std::max<qsizetype>(0, name.size() - 3)) + extension;
}

QString writeWholeFile(const QString &path, const QByteArray &bytes) {
    return writeFileAtomically(path, bytes);
}

QString writeFailureMessage(const QString &path, const QString &reason) {
    return QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path) +
           QStringLiteral(": ") + reason;
}

} // namespace strovik
