/*
 * Passes each request of the settings window on to the main window or its drawing surface.
 */
#include "app/mainsettingshost.h"

#include "app/drawingsurface.h"
#include "app/mainwindow.h"

namespace strovik {

const Model &MainSettingsHost::model() const {
    return window_.model();
}

SchemeLayers &MainSettingsHost::layers() {
    return window_.layers();
}

// Zapusk ignores both arguments. During a read or another build it only queues the request, so the
// old scheme may still stand on return.
void MainSettingsHost::rebuildScheme() {
    window_.Zapusk(QLatin1Char('q'), true);
}

int MainSettingsHost::horizontalRange() const {
    return window_.surface()->horizontalRange();
}

int MainSettingsHost::verticalRange() const {
    return window_.surface()->verticalRange();
}

// setRanges takes both ranges, so the other is read back and passed unchanged.
void MainSettingsHost::setHorizontalRange(int pixels) {
    window_.surface()->setRanges(pixels, verticalRange());
}

void MainSettingsHost::setVerticalRange(int pixels) {
    window_.surface()->setRanges(horizontalRange(), pixels);
}

void MainSettingsHost::valueLabelSettingsChanged() {
    window_.styleDiagramValues();
}

void MainSettingsHost::bringMainWindowToFront() {
    window_.show();
    window_.raise();
    window_.activateWindow();
}

} // namespace strovik
