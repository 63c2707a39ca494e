#include "editing/projectsave.h"

#include "platform/savefile.h"

#include <QDir>
#include <QFileInfo>

namespace strovik {

QString withDatExtension(const QString &path) {
    if (QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QStringLiteral(".dat");
}

QString saveProjectFile(const QString &path, const std::string &bytes) {
    const QString reason = writeFileAtomically(path, QByteArrayView(bytes.data(), bytes.size()));
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Не удалось записать файл ") + QDir::toNativeSeparators(path) +
           QStringLiteral(": ") + reason;
}

} // namespace strovik
