/*
 * Runs the settings window's own read handler, with the path queued beforehand as a scripted file
 * answer.
 */
#include "app/batchsettings.h"

#include "app/mainwindow.h"
#include "platform/scriptedplatform.h"
#include "settings/settingswindow.h"

namespace strovik {

void applySettingsFile(MainWindow &window, ScriptedPlatform &platform, const QString &path) {
    platform.fileAnswers.push_back(path);
    window.settingsWindow()->btnReadClick();
}

} // namespace strovik
