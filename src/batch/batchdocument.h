#pragma once

#include "document/document.h"
#include "platform/scriptedplatform.h"
#include "view/schemeview.h"

namespace strovik {

// The document of a batch command with the view its pictures, dumps and reports draw through:
// what its operations say is recorded as the platform's messages at once, in the order it is
// said, as a window would show it.
struct BatchDocument {
    // A command that only reads, checks, edits, solves or writes the model draws nothing: the
    // scheme would change none of it, and the largest models draw slowly.
    enum class Drawing { On, Off };
    explicit BatchDocument(Drawing drawing = Drawing::On) {
        recordMessages(document, platform.messages);
        if (drawing == Drawing::Off)
            document.setControl(SettingsControl::NoRis, true);
    }
    BatchDocument(const BatchDocument &) = delete;
    BatchDocument &operator=(const BatchDocument &) = delete;

    ScriptedPlatform platform;
    Document document;
    // Goes before the document it follows.
    SchemeView view{document, platform};
};

} // namespace strovik
