#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace strovik {

QTranslator *installRussianTranslations(QCoreApplication &app) {
    auto *translator = new QTranslator(&app);
    // By file name, not by QLocale: the interface is Russian under any locale.
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace strovik
