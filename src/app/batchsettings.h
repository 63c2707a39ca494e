#pragma once

#include <QString>

namespace strovik {

class MainWindow;
class ScriptedPlatform;

// Applies a settings file to a batch run as the settings window's "Прочесть из файла" does with
// the file chosen in its dialog: its messages join the platform's, and the scheme is rebuilt.
void applySettingsFile(MainWindow &window, ScriptedPlatform &platform, const QString &path);

} // namespace strovik
