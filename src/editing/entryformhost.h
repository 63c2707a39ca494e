#pragma once

// What the keyboard entry form asks of the document it edits: the program implements this over
// its document, so the form needs nothing of the application shell.

#include "model/model.h"

#include <QString>

#include <string>

namespace strovik {

class EntryFormHost {
public:
    virtual ~EntryFormHost() = default;

    // Opens the project file as the main window's "Открыть" does (read, scheme drawn).
    virtual void openProject(const QString &path) = 0;
    // Opens the file the form wrote after tables were saved: the change from the model before
    // them to the model read is one step of the history, which undoes it.
    virtual void openEnteredProject(const QString &path, Model before) {
        (void)before;
        openProject(path);
    }
    // Puts the model back as it was (the scheme drawn again): the form's exit without saving
    // after tables were saved.
    virtual void restoreModel(Model model) = 0;
    // Writes a project file's bytes to path, replacing the file whole only once they are all
    // written; an empty text on success, otherwise the message naming the file and the reason.
    virtual QString writeProject(const QString &path, const std::string &bytes) = 0;
};

} // namespace strovik
