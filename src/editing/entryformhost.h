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

    // Takes the project file the form has just written to path, from the bytes written: after
    // saved tables the change from the model before them is one step of the history, which undoes
    // it; otherwise the file is taken as the main window's "Открыть" takes it (read, scheme
    // drawn).
    virtual void enterModel(const QString &path, const std::string &bytes, bool tablesSaved) = 0;
    // The form was left without a write after saved tables: their changes, made on the form's
    // copy of the model, are let go, and the scheme shows the model as it is again (the glyphs
    // the element table took off come back).
    virtual void tablesDiscarded() = 0;
    // Writes a project file's bytes to path, replacing the file whole only once they are all
    // written; an empty text on success, otherwise the message naming the file and the reason.
    virtual QString writeProject(const QString &path, const std::string &bytes) = 0;
};

} // namespace strovik
