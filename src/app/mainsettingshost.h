/*
 * Adapts the main window to the interface the settings window works through, giving it the model,
 * glyph layers and scroll ranges.
 */
#pragma once

#include "settings/settingshost.h"

namespace strovik {

class MainWindow;

// The main window as the settings window sees it.
class MainSettingsHost : public SettingsHost {
public:
    explicit MainSettingsHost(MainWindow &window) : window_(window) {}

    const Model &model() const override;
    SchemeLayers &layers() override;
    void rebuildScheme() override;
    int horizontalRange() const override;
    int verticalRange() const override;
    void setHorizontalRange(int pixels) override;
    void setVerticalRange(int pixels) override;
    void bringMainWindowToFront() override;
    void valueLabelSettingsChanged() override;

private:
    // Not owned: the main window creates this host in its constructor and must outlive it.
    MainWindow &window_;
};

} // namespace strovik
