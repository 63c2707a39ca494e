#include "document/document.h"
#include "platform/scriptedplatform.h"
#include "scheme/forceglyph.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/supportglyph.h"
#include "scheme/valueglyph.h"
#include "support/mainwindowfixture.h"
#include "support/viewmouse.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "support/userlocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// rama.dat at the default 50 %: nodes 1 (90, 500), 2 (90, 90), 3 (705, 90), 4 (705, 500); node 2
// carries Fx = 5, node 3 Fy = -20; element 2 (2 -> 3) Qy = -10; node 1 has X, Y and rotation
// supports, node 4 X and Y.
class SchemeGlyphs : public MainWindowFixture {
protected:
    void SetUp() override {
        window.show();
        ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat")));
    }

    SchemeLayers &layers() { return window.layers(); }

    void scale(const QString &answer) {
        platform.inputAnswers.push_back(answer);
        window.part("Mastab")->trigger();
    }

    void mouse(QEvent::Type type, QPoint scenePoint, Qt::MouseButton button,
               Qt::MouseButtons held) {
        ViewMouse(*window.surface()).send(type, scenePoint, button, held);
    }
    void drag(QPoint from, QPoint to) { ViewMouse(*window.surface()).drag(from, to); }
    void doubleClick(QPoint at) { ViewMouse(*window.surface()).doubleClick(at); }

    QPoint node(int k) const { return QPoint(mapping.XPix.at(k - 1), mapping.YPix.at(k - 1)); }
};

TEST_F(SchemeGlyphs, TheScaleIsTypedWithTheUsersSeparatorOrAPoint) {
    const UserLocale comma(kCommaLocale);
    struct Case {
        const char *text;
        double scale; // 0: refused
    };
    const Case cases[] = {{"80,5", 80.5}, {"60.25", 60.25}, {"1,5.0", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        platform.messages.clear();
        scale(QString::fromLatin1(c.text));
        EXPECT_EQ(platform.messages.isEmpty(), c.scale != 0);
        if (c.scale != 0) {
            EXPECT_EQ(view.scalePercent(), c.scale);
        }
    }
}

TEST_F(SchemeGlyphs, DraggedForceAndNumberKeepTheirOffsetsThroughAScaleChangeLabelsDoNot) {
    TSila &force = *layers().arSila.at(3); // Fx of node 2: smsX = -20 - (tw + 10) div 2, smsY = -17
    TNum &number = *layers().arNum.at(2);  // node 3: (713, 98)
    ASSERT_EQ(layers().PoslZnac, 0);
    const int forceSmsX = force.smsX;

    drag(QPoint(force.Left() + 2, force.Top() + 17),
         QPoint(force.Left() + 2 - 30, force.Top() + 57));
    drag(QPoint(714, 100), QPoint(734, 90));
    drag(QPoint(276, 56), QPoint(376, 156)); // the qY label of element 2, at (275, 55)
    EXPECT_EQ(layers().arZnacenie[0]->smsX, 100);

    scale(QStringLiteral("100"));
    ASSERT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(node(2), QPoint(90, 90));
    EXPECT_EQ(node(3), QPoint(1320, 90));
    EXPECT_EQ(QPoint(force.smsX, force.smsY), QPoint(forceSmsX - 30, -17 + 40));
    EXPECT_EQ(QPoint(force.Left(), force.Top()), node(2) + QPoint(force.smsX, force.smsY));
    EXPECT_EQ(QPoint(number.smsX, number.smsY), QPoint(28, -2));
    EXPECT_EQ(QPoint(number.Left(), number.Top()), QPoint(1320 + 28, 90 - 2));

    // The label is made anew at its computed place: 0.3 of the bar, 0.5 * 7 * 10 pixels up.
    ASSERT_EQ(layers().PoslZnac, 0);
    const TZnacenie &label = *layers().arZnacenie[0];
    EXPECT_EQ(QPoint(label.smsX, label.smsY), QPoint(0, 0));
    EXPECT_EQ(QPoint(label.Left(), label.Top()), QPoint(90 + 369, 90 - 35));
    // Labels stay on top of every other glyph.
    EXPECT_EQ(layers().glyphsInStackingOrder().back(), &label);
}

TEST_F(SchemeGlyphs, FlippedSupportKeepsItsSideThroughAScaleChangeAndLosesItAtTheNextBuild) {
    scale(QStringLiteral("30")); // brings node 4 into the window
    // Node 4's X support (code 16) is a link with its wall on the left: 26 x 14 from x - 20.
    TOpora *xSupport = layers().arOpora.at(3);
    ASSERT_EQ(xSupport->Opora(), stLefto);
    doubleClick(node(4) + QPoint(-15, 0));
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(xSupport->Opora(), stRighto);
    EXPECT_EQ(mapping.KodOpor[3], 5 * 4 - 2);
    EXPECT_EQ(xSupport->Left(), node(4).x() - 5);

    scale(QStringLiteral("60"));
    EXPECT_EQ(xSupport->Opora(), stRighto);
    EXPECT_EQ(QPoint(xSupport->Left(), xSupport->Top()), node(4) + QPoint(-5, -7));

    window.part("sxema")->trigger();
    ASSERT_EQ(layers().arOpora.size(), 5u);
    EXPECT_EQ(layers().arOpora[3]->Opora(), stLefto);
    EXPECT_EQ(mapping.KodOpor[3], 5 * 4 - 4);
}

TEST_F(SchemeGlyphs, SupportStandsOverANodeNumberAndTakesItsDoubleClick) {
    scale(QStringLiteral("30"));               // brings node 4 into the window
    TOpora *xSupport = layers().arOpora.at(3); // wall on the left: 26 x 14 from (x - 20, y - 7)
    ASSERT_EQ(xSupport->Opora(), stLefto);
    TNum &number = *layers().arNum.at(3);
    // The number of node 4 dragged onto the support's left end.
    const QPoint grip(number.Left() + 2, number.Top() + 4);
    const QPoint onSupport = node(4) + QPoint(-16, -3);
    drag(grip, onSupport);
    ASSERT_EQ(QPoint(number.Left(), number.Top()), onSupport - QPoint(2, 4));

    const std::vector<Glyph *> stack = layers().glyphsInStackingOrder();
    const auto at = [&](const Glyph *g) { return std::find(stack.begin(), stack.end(), g); };
    EXPECT_LT(at(&number), at(xSupport));
    // The glyph kinds stack in the order a build creates them.
    const std::vector<QString> kinds = {QStringLiteral("TElem"), QStringLiteral("TNum"),
                                        QStringLiteral("TSila"), QStringLiteral("TOpora"),
                                        QStringLiteral("TZnacenie")};
    std::size_t kind = 0;
    for (const Glyph *g : stack) {
        while (kind < kinds.size() && QLatin1String(g->kindName()) != kinds[kind])
            ++kind;
        ASSERT_LT(kind, kinds.size()) << g->kindName() << " out of order";
    }

    doubleClick(onSupport);
    EXPECT_EQ(xSupport->Opora(), stRighto);
    EXPECT_EQ(platform.beeps, 1);
}

} // namespace
