/*
 * Completes a save path; the dot is looked for in the last component, not in folders.
 */
#include "editing/projectsave.h"

#include <QFileInfo>

namespace strovik {

QString withDatExtension(const QString &path) {
    if (QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QStringLiteral(".dat");
}

} // namespace strovik
