/*
 * Rewrites the program's pipe-separated file filters in Qt's form and settles which folder a file
 * dialog starts in.
 */
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace strovik {

QString toQtFilter(const QString &filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Captions and patterns go in pairs; a last caption without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(';', ' ') +
                       QLatin1Char(')');
    return entries.join(QStringLiteral(";;"));
}

QString dialogStartFolder(const QString &initialDir) {
    if (!initialDir.isEmpty() && QFileInfo(initialDir).isDir())
        return initialDir;
    return QDir::currentPath();
}

} // namespace strovik
