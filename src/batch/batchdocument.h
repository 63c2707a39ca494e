#pragma once

#include "document/document.h"
#include "platform/scriptedplatform.h"

namespace strovik {

// The document of a batch command: what its operations say is recorded as the platform's
// messages at once, in the order it is said, as a window would show it.
struct BatchDocument {
    BatchDocument() { recordMessages(document, platform.messages); }
    BatchDocument(const BatchDocument &) = delete;
    BatchDocument &operator=(const BatchDocument &) = delete;

    ScriptedPlatform platform;
    Document document{platform};
};

} // namespace strovik
