#pragma once

class QCoreApplication;
class QTranslator;

namespace strovik {

// Puts Qt's own texts (the buttons of message boxes and input boxes, the file dialogs) into
// Russian, to match the program's, whatever the system's locale. The translator belongs to app;
// it is returned so that it can be taken off again, or nullptr when Qt's Russian translation
// (qtbase_ru.qm) is not installed, and Qt then speaks English.
QTranslator *installRussianTranslations(QCoreApplication &app);

} // namespace strovik
