#pragma once

// The main window over a document of its own on the scripted platform, as the window tests use
// it, with the model, the window's view with its scheme mapping and the settings at hand for
// reading. Public, so that the cases of a table can reach it from their lambdas.

#include "document/document.h"
#include "platform/scriptedplatform.h"
#include "windows/mainwindow.h"

#include <gtest/gtest.h>

namespace strovik {

class MainWindowFixture : public ::testing::Test {
public:
    ScriptedPlatform platform;
    Document document;
    const Model &model = document.model();
    const DisplaySettings &settings = document.settings();
    MainWindow window{document, platform};
    SchemeView &view = window.view();
    const SchemeMapping &mapping = view.mapping();
};

} // namespace strovik
