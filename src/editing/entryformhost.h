#pragma once

// What the keyboard entry form does to the main window when it closes after the model was
// changed: the main window implements this, so the form needs nothing of the application shell.

#include <QString>

namespace strovik {

class EntryFormHost {
public:
    virtual ~EntryFormHost() = default;

    // Fills the picture with the background, as the main window's "clear" command does.
    virtual void clearPicture() = 0;
    // The model reset, with the glyphs freed through the scheme's layers.
    virtual void resetModel() = 0;
    virtual void setCaption(const QString &caption) = 0;
    // Disables the menu of the diagrams ("&Просмотр эпюр").
    virtual void disableDiagramsMenu() = 0;
};

} // namespace strovik
