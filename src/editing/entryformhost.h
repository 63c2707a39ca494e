#pragma once

// What the keyboard entry form asks of the main window when it closes: the main window
// implements this, so the form needs nothing of the application shell.

#include "model/model.h"

#include <QString>

namespace strovik {

class EntryFormHost {
public:
    virtual ~EntryFormHost() = default;

    // Opens the project file as the main window's "Открыть" does (read, scheme drawn).
    virtual void openProject(const QString &path) = 0;
    // Puts the model back as it was (the scheme drawn again): the form's exit without saving
    // after tables were saved.
    virtual void restoreModel(Model model) = 0;
};

} // namespace strovik
