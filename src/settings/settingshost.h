#pragma once

// What the settings window needs of the main window. The application shell implements it, so this
// folder never depends on the shell.

#include "model/model.h"

namespace strovik {

class SchemeLayers;

class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    virtual const Model &model() const = 0;
    // The glyphs on the screen.
    virtual SchemeLayers &layers() = 0;
    // Builds the scheme anew with the settings in force, whether or not drawing is on; asked for
    // while a build runs, it runs once after it.
    virtual void rebuildScheme() = 0;
    // The main window's scroll ranges in pixels.
    virtual int horizontalRange() const = 0;
    virtual int verticalRange() const = 0;
    virtual void setHorizontalRange(int pixels) = 0;
    virtual void setVerticalRange(int pixels) = 0;
    // Shows the main window in front of the others.
    virtual void bringMainWindowToFront() = 0;
    // The value labels' hide or transparency setting has changed: values shown elsewhere than in
    // the value-label layer (those of a diagram) follow it.
    virtual void valueLabelSettingsChanged() {}
};

} // namespace strovik
