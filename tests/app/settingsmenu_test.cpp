/*
 * Drives the settings window through the main window's menu actions and the window's own fields
 * and buttons, and reads the results from the surface, the scene and the layers. The last test
 * needs no main window: it puts together a document, a scheme view and a scripted platform, loads
 * a settings file written for the case, and reads the outcome from the JSON dump. There the
 * settings go in before the project is opened, so the scheme is first built under them.
 */
#include "document/document.h"
#include "output/dump.h"
#include "platform/scriptedplatform.h"
#include "scheme/elementglyph.h"
#include "scheme/layers.h"
#include "scheme/supportglyph.h"
#include "settings/settingswindow.h"
#include "support/mainwindowfixture.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <sstream>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

class SettingsMenu : public MainWindowFixture {
protected:
    // The tests ask isVisible() of the main window and the settings window, so the main window has
    // to be on screen first.
    void SetUp() override { window.show(); }
};

// A settings file with the built-in values except that one line (3 to 16) is " 1 ".
QByteArray settingsWithLineOn(int line) {
    // The two fixed lines come first, so in the loop k is the line number in the file, counted
    // from 1.
    QByteArray text = "  5\r\n  70\r\n";
    const char *initial[] = {" 0 ", " 1 ", " 0 ", " 1 ", " 0 ", " 1 ", " 0 ",
                             " 1 ", " 0 ", " 1 ", " 1 ", " 0 ", " 0 ", " 1 "};
    for (int k = 3; k <= 16; ++k)
        text += QByteArray(k == line ? " 1 " : initial[k - 3]) + "\r\n";
    return text;
}

} // namespace

TEST_F(SettingsMenu, OpensWithoutBlockingAndExitLeavesTheMenuUsable) {
    ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat")));
    window.part("Nastroi2")->trigger();
    SettingsWindow *w = window.settingsWindow();
    ASSERT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(platform.modalWindows.isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("  Настройка. Справка - F1"));

    // The main window's commands work while it is open: the build makes the glyphs anew, without
    // the mark left in the old one.
    window.layers().arElem.at(0)->GrabX = 4242;
    window.part("sxema")->trigger();
    // The glyph is fetched from the layers again, because a pointer kept from before the build
    // would refer to the replaced one.
    EXPECT_EQ(window.layers().arElem.at(0)->GrabX, 0);
    EXPECT_TRUE(w->isVisible());

    w->btnExit->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(window.isVisible());
    window.part("Nastroi2")->trigger();
    // The same pointer is asked again: the exit button hides the window without destroying it, and
    // the menu brings the same object back.
    EXPECT_TRUE(w->isVisible());

    // The range field shows the surface's range, and its button sets it for the next build.
    w->edWidth->setText(QStringLiteral("2000"));
    w->btnHRange->click();
    EXPECT_EQ(window.surface()->horizontalRange(), 2000);
    // The button changes the range of the surface alone; the stored setting keeps its 1500.
    EXPECT_EQ(settings.HRange, 1500);
}

TEST_F(SettingsMenu, ARangeOfZeroStaysZeroInsteadOfTakingTheGlyphLayersExtent) {
    // The window is used here without the menu having opened it; its fields and buttons work while
    // it is hidden.
    SettingsWindow *w = window.settingsWindow();
    w->edWidth->setText(QStringLiteral("0"));
    w->btnHRange->click();
    w->edHight->setText(QStringLiteral("0"));
    w->btnVRange->click();
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(window.surface()->horizontalRange(), 0);
    EXPECT_EQ(window.surface()->verticalRange(), 0);
    // Qt takes a null scene rectangle as none set and answers with the extent of the items
    // instead. A range of 0 therefore stands in the scene as 1 x 1, while the surface still
    // reports 0.
    EXPECT_EQ(window.scene()->sceneRect(), QRectF(0, 0, 1, 1));
    ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat")));
    // A field of 0 x 0 pixels: its right edge lies 20 + 70 pixels left of the origin.
    EXPECT_EQ(mapping.PixRight, -90);
    window.part("Nastroi2")->trigger();
    // Opening the project and then the window leaves the 0 in the field; the 1 pixel of the scene
    // rectangle must not show up here.
    EXPECT_EQ(w->edWidth->text(), QStringLiteral("0"));
}

// The width of the first support glyph of rama.dat built with the glyph size.
int supportWidthAtGlyphSize(std::int32_t size) {
    ScriptedPlatform platform;
    Document document;
    SchemeView view(document, platform);
    DisplaySettings settings;
    settings.RazmerUzla = size;
    document.setSettings(settings);
    EXPECT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
    return view.layers().arOpora.at(0)->Width();
}

TEST(SettingsOption, AFileThatHidesAKindHidesItInTheDump) {
    struct Case {
        int line;
        const char *kind;
        const char *setting;
        bool built; // built hidden (elements, supports) or not built at all
    };
    const std::vector<Case> cases = {{3, "TNum", "NumHide", false},
                                     {5, "TSila", "SilaHide", false},
                                     {7, "TElem", "ElemsHide", true},
                                     {9, "TOpora", "OporaHide", true},
                                     {11, "TZnacenie", "ZnacHide", false}};
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // One file for each case, named by its line, such as hide3.nst.
        const QString path = dir.filePath(QStringLiteral("hide%1.nst").arg(c.line));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settingsWithLineOn(c.line));
        // Closing flushes the buffered bytes, so the reader below finds the whole file.
        file.close();

        ScriptedPlatform platform;
        Document document;
        SchemeView view(document, platform);
        document.readSettingsFile(path);
        ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
        std::ostringstream out;
        writeDump(out, view, platform.messages);
        const nlohmann::json dump = nlohmann::json::parse(out.str());
        EXPECT_TRUE(dump["messages"].empty());
        std::set<std::string> kinds;
        int hiddenOfKind = 0;
        for (const auto &g : dump["glyphs"]) {
            kinds.insert(g["kind"].get<std::string>());
            // Glyphs of the hidden kind are counted when invisible, while those of the other kinds
            // must all stay visible, which shows that the flag touches no kind but its own.
            if (g["kind"] == c.kind)
                hiddenOfKind += g["visible"] == false;
            else
                EXPECT_TRUE(g["visible"].get<bool>());
        }
        // The example's scheme has five kinds. With TNum not built four are left and TNum is
        // missing from the set; with TElem built hidden all five are there.
        EXPECT_EQ(kinds.size(), c.built ? 5u : 4u);
        EXPECT_EQ(kinds.count(c.kind), c.built ? 1u : 0u);
        if (c.built) {
            EXPECT_GT(hiddenOfKind, 0);
        }
        EXPECT_TRUE(dump["settings"][c.setting].get<bool>());
        EXPECT_EQ(dump["settings"]["Mepur"], "строй");
    }
}
