#include "document/document.h"
#include "model/commalocale.h"
#include "output/dump.h"
#include "platform/scriptedplatform.h"
#include "scheme/elementglyph.h"
#include "scheme/forceglyph.h"
#include "scheme/geometry.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/supportglyph.h"
#include "scheme/valueglyph.h"
#include "support/mainwindowfixture.h"
#include "support/viewmouse.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QLocale>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <sstream>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// rama.dat: nodes (0, 0), (0, 4), (6, 4), (6, 0); bars 1-2 (type 1), 2-3 (type 3), 4-3 (type 1).
// The fit is 820 / 4 = 205 pixels per unit (X would allow 1320 / 6 = 220).
class SchemePipeline : public MainWindowFixture {
protected:
    void SetUp() override { window.show(); }

    void openRama() { ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat"))); }

    void scale(std::optional<QString> answer) {
        platform.inputAnswers.push_back(std::move(answer));
        window.part("Mastab")->trigger();
    }

    TElem &elem(std::size_t k) { return *window.layers().arElem.at(k - 1); }
};

} // namespace

// Counts the presses that reach an object.
class PressCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        presses += event->type() == QEvent::MouseButtonPress;
        return false;
    }
};

TEST_F(SchemePipeline, BuildPlacesTheSchemeAndEndsTheCaptionWithScheme) {
    openRama();
    EXPECT_EQ(window.windowTitle(),
              kCaptionProjectPrefix + QStringLiteral("rama.dat") + kCaptionSchemeSuffix);
    EXPECT_TRUE(window.part("Smotr")->isEnabled());
    EXPECT_EQ(view.diagramMode(), 'q');
    // At the default 50 %: 102.5 pixels per unit from the field corner (90, 90).
    EXPECT_EQ(mapping.XPix, (std::vector<std::int32_t>{90, 90, 705, 705}));
    EXPECT_EQ(mapping.YPix, (std::vector<std::int32_t>{500, 90, 90, 500}));
    // Element glyphs at the bottom of the stacking order, in element order.
    ASSERT_EQ(window.layers().arElem.size(), 3u);
    const std::vector<Glyph *> order = window.layers().glyphsInStackingOrder();
    ASSERT_GE(order.size(), 3u);
    for (std::size_t k = 1; k <= 3; ++k)
        EXPECT_EQ(order[k - 1], &elem(k));
    EXPECT_EQ(elem(1).Left(), 20);
    EXPECT_EQ(elem(1).Top(), 20);
    EXPECT_EQ(elem(1).Height(), 550);
}

TEST_F(SchemePipeline, MenuBuildRunsOnlyWithDrawingOn) {
    openRama();
    // A glyph made anew has no drag state: a mark in it shows whether the glyph was replaced (its
    // successor may well take its memory).
    constexpr std::int32_t kMark = 4242;
    elem(1).GrabX = kMark;
    window.part("sxema")->trigger();
    EXPECT_EQ(elem(1).GrabX, 0);

    document.setControl(SettingsControl::NoRis, true);
    elem(1).GrabX = kMark;
    window.setWindowTitle(QStringLiteral("x"));
    window.part("sxema")->trigger();
    EXPECT_EQ(elem(1).GrabX, kMark);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("x"));
}

TEST_F(SchemePipeline, ScaleCommandAsksAndReplacesTheGlyphs) {
    openRama();
    elem(1).smsX = -20; // dragged aside: the offset stays through the scale change
    scale(QStringLiteral("100"));
    ASSERT_EQ(platform.inputs.size(), 1u);
    EXPECT_EQ(platform.inputs[0].caption, QStringLiteral("Введи масштаб"));
    EXPECT_EQ(platform.inputs[0].prompt, QStringLiteral("Масштаб =>"));
    EXPECT_EQ(platform.inputs[0].initial, QStringLiteral("50"));
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(view.scalePercent(), 100.0);
    // At 100 % the tighter Y direction spans from PixTop 90 to PixBottom 910.
    EXPECT_EQ(mapping.XPix, (std::vector<std::int32_t>{90, 90, 1320, 1320}));
    EXPECT_EQ(mapping.YPix, (std::vector<std::int32_t>{910, 90, 90, 910}));
    EXPECT_EQ(elem(1).Left(), 70);
    EXPECT_EQ(elem(1).Top(), 20);
    EXPECT_EQ(elem(1).Height(), 820 + 140);
    EXPECT_TRUE(window.isVisible());

    // A build puts every glyph back on its nodes.
    window.part("sxema")->trigger();
    EXPECT_EQ(elem(1).Left(), 20);
}

TEST_F(SchemePipeline, CancelledScaleGoesBackToFiftyPercent) {
    openRama();
    scale(QStringLiteral("100"));
    scale(std::nullopt);
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(view.scalePercent(), 50.0);
    EXPECT_EQ(mapping.XPix, (std::vector<std::int32_t>{90, 90, 705, 705}));
    EXPECT_EQ(elem(1).Height(), 550);
}

TEST_F(SchemePipeline, UnusableScaleIsReportedAndRestoresFiftyPercent) {
    struct Case {
        QString text;
    };
    const std::vector<Case> cases = {
        {"abc"},
        {""},
        {"1e12"},
        {"1e400"},
        {"12,5,"},
        {"   "},
        {QString(10000, QChar('7'))},
        {QString(10000, QChar('x'))},
        {QStringLiteral("5") + QChar(0) + QStringLiteral("0")},
        {QStringLiteral("5\t0")},
        {QStringLiteral("\x01")},
        {QString::fromUtf8("\u0665\u0660")}, // Arabic-Indic digits 5 and 0
        {QString::fromUtf8("\uff15\uff10")}, // full-width digits 5 and 0
        {"1e99999"},
        {"0x32"},
        {"$32"},
        {"1.5,5"},
        {"1,5.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        platform.messages.clear();
        openRama();
        scale(QStringLiteral("100"));
        const std::vector<std::int32_t> xBefore = mapping.XPix;
        const int leftBefore = elem(2).Left();
        bool visibleDuringMessage = false;
        platform.onMessage = [&](const QString &) { visibleDuringMessage = window.isVisible(); };
        scale(c.text);
        platform.onMessage = nullptr;
        EXPECT_EQ(platform.messages,
                  QStringList{QStringLiteral("Неверно вписали число: ") + c.text});
        EXPECT_TRUE(visibleDuringMessage);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(view.scalePercent(), 50.0);
        // The picture stays as it was; the 50 % takes effect at the next change.
        EXPECT_EQ(mapping.XPix, xBefore);
        EXPECT_EQ(elem(2).Left(), leftBefore);
    }
}

TEST_F(SchemePipeline, OddButValidScalesAreTaken) {
    struct Case {
        QString text;
        double proc;
        std::int32_t xOfNode3;
    };
    // At 100 % node 3 (X = 6) lies at 90 + 6 * 205 = 1320; at 0 % every node at PixLeft 90.
    const std::vector<Case> cases = {
        {"-0", -0.0, 90}, {"  100  ", 100, 1320}, {"+1E2", 100, 1320}, {"1e-99999", 0, 90}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        platform.messages.clear();
        openRama();
        scale(c.text);
        EXPECT_TRUE(platform.messages.isEmpty());
        EXPECT_EQ(view.scalePercent(), c.proc);
        EXPECT_EQ(mapping.XPix[2], c.xOfNode3);
        EXPECT_TRUE(window.isVisible());
    }
}

// Nodes at X = 0 and 1E-4940: the fit 1320 / 1E-4940 is beyond the largest real, so no scale
// maps the model; the nodes go to the field's corner and the user is told why, once per command.
TEST_F(SchemePipeline, ModelTooSmallToFitIsToldInWordsThatFit) {
    ASSERT_TRUE(window.openProject(QStringLiteral(STROVIK_FIXTURES "/span_too_small_for_fit.dat")));
    const QStringList told{QString::fromUtf8(kSchemeDoesNotFitMessage)};
    EXPECT_EQ(platform.messages, told);
    EXPECT_EQ(mapping.XPix, (std::vector<std::int32_t>{90, 90}));
    EXPECT_EQ(mapping.YPix, (std::vector<std::int32_t>{90, 90}));
    EXPECT_TRUE(window.isVisible());

    // A valid 50 is not called a wrong number.
    platform.messages.clear();
    scale(QStringLiteral("50"));
    EXPECT_EQ(platform.messages, told);
    EXPECT_EQ(view.scalePercent(), 50.0);
    EXPECT_EQ(mapping.XPix, (std::vector<std::int32_t>{90, 90}));
    EXPECT_TRUE(window.isVisible());

    // A text that is no number still is.
    platform.messages.clear();
    scale(QStringLiteral("abc"));
    EXPECT_EQ(platform.messages, QStringList{QStringLiteral("Неверно вписали число: abc")});
}

TEST_F(SchemePipeline, ModelResetFreesEveryGlyph) {
    openRama();
    ASSERT_FALSE(window.layers().glyphsInStackingOrder().empty());
    ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("balka.dat")));
    EXPECT_EQ(window.layers().arElem.size(), 3u);
    // Only the new model's glyphs are left.
    const SchemeLayers &l = window.layers();
    std::size_t held = 0;
    auto count = [&held](const auto &glyphs) {
        for (const auto *g : glyphs)
            held += g != nullptr;
    };
    count(l.arElem);
    count(l.arNum);
    count(l.arSila);
    count(l.arOpora);
    count(l.arZnacenie);
    EXPECT_EQ(window.layers().glyphsInStackingOrder().size(), held);
}

TEST_F(SchemePipeline, DumpListsTheMappingAndEveryGlyph) {
    openRama();
    std::ostringstream out;
    writeDump(out, view, platform.messages);
    const nlohmann::json dump = nlohmann::json::parse(out.str());
    EXPECT_EQ(dump["MastabFit"], 205);
    EXPECT_EQ(dump["MastabTek"], 102.5);
    EXPECT_EQ(dump["SdvigX"], 90);
    EXPECT_EQ(dump["SdvigY"], 500);
    EXPECT_EQ(dump["PixLeft"], 90);
    EXPECT_EQ(dump["PixRight"], 1410);
    EXPECT_EQ(dump["PixTop"], 90);
    EXPECT_EQ(dump["PixBottom"], 910);
    EXPECT_EQ(dump["XPix"], nlohmann::json::parse("[90,90,705,705]"));
    EXPECT_EQ(dump["YPix"], nlohmann::json::parse("[500,90,90,500]"));
    // Only the beam carries Qy = -10.
    EXPECT_EQ(dump["MaxQy"], 10);
    EXPECT_EQ(dump["KoefEpur"], 7);
    const nlohmann::json &glyphs = dump["glyphs"];
    ASSERT_GE(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0], nlohmann::json::parse(R"({"kind":"TElem","tag":1,"x":20,"y":20,"w":140,
        "h":550,"visible":true,"transp":true})"));
    EXPECT_EQ(glyphs[1]["kind"], "TElem");
    EXPECT_EQ(glyphs[1]["tag"], 2);
}

TEST_F(SchemePipeline, DumpWritesPointNumbersUnderACommaLocaleAndKeepsTheUsersTextsInGlyphs) {
    CommaNumericLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    for (const char *file : {"rama.dat", "konsol.dat"}) {
        SCOPED_TRACE(file);
        platform.messages.clear();
        ASSERT_TRUE(window.openProject(kExamples + QLatin1String(file)));
        std::ostringstream out;
        writeDump(out, view, platform.messages);
        const nlohmann::json dump = nlohmann::json::parse(out.str(), nullptr, false);
        ASSERT_FALSE(dump.is_discarded()) << out.str().substr(0, 400);
        if (std::string(file) == "rama.dat") {
            EXPECT_EQ(dump["MastabTek"], 102.5);
        } else {
            // konsol.dat loads element 1 with Qx = 1.5: its label reads "qX= 1,5".
            bool commaText = false;
            for (const nlohmann::json &g : dump["glyphs"])
                commaText = commaText || (g.contains("text") && g["text"] == "qX= 1,5");
            EXPECT_TRUE(commaText);
        }
    }
    QLocale::setDefault(savedLocale);
}
