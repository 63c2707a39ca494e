#include "platform/scriptedplatform.h"
#include "scheme/elementglyph.h"
#include "scheme/geometry.h"
#include "scheme/glyph.h"
#include "scheme/glyphlayeritem.h"
#include "scheme/glyphpicture.h"
#include "scheme/layers.h"
#include "scheme/schemeraster.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using namespace strovik;

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

// Paints whatever a test gives it on a canvas, in a rectangle of the given size; with a fill and
// not transparent, it first fills its rectangle opaque, as an opaque element does, or for a third
// of the colours only a band at its top, as a number's text cell. Of the glyph type given, it
// stands in the layers with the glyphs of that kind.
// A probe stands where it is put, on no node.
const SchemeMapping kNoMapping;

class ProbeGlyph : public Glyph {
public:
    ProbeGlyph(const Model &m, const DisplaySettings &s, int w, int h,
               std::function<void(GlyphCanvas &)> draw, bool draggable = true,
               std::optional<QColor> fill = std::nullopt, int type = 0)
        : Glyph(m, kNoMapping, s, 0, !fill, draggable), draw_(std::move(draw)), fill_(fill),
          type_(type) {
        setSize(w, h);
    }
    const char *kindName() const override { return "Probe"; }
    int type() const override { return type_; }
    bool looksRepeat() const override { return repeats_; }
    void setLooksRepeat(bool repeats) { repeats_ = repeats; }
    // The whole rectangle, or a cell at its top as a text's.
    std::optional<Background> background() const override {
        if (!fill_ || Transp)
            return std::nullopt;
        const int height =
            fill_->red() % 3 == 0 ? 1 + fill_->green() % std::max(Height(), 1) : Height();
        return Background{QRect(0, 0, Width(), height), fill_->rgba()};
    }
    int paints = 0;

protected:
    void paintGlyph(GlyphCanvas &canvas) override {
        ++paints;
        draw_(canvas);
    }

private:
    std::function<void(GlyphCanvas &)> draw_;
    std::optional<QColor> fill_;
    int type_;
    bool repeats_ = false;
};

class CanvasPicture : public ::testing::Test {
protected:
    Model model;
    DisplaySettings settings;

    // Draws with a glyph whose top-left corner is at (10, 10) and returns the scene picture.
    QImage draw(std::function<void(GlyphCanvas &)> paint, int w = 20, int h = 20) {
        ProbeGlyph g(model, settings, w, h, std::move(paint));
        g.placeAt(10, 10);
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(g.Left(), g.Top());
        g.paint(&painter);
        painter.end();
        return image;
    }
};

} // namespace

TEST_F(CanvasPicture, LinesStopOnePixelShortOfTheirEnd) {
    struct Case {
        const char *name;
        QPoint from, to;
        std::vector<QPoint> drawn, clear;
    };
    // Glyph coordinates; the picture is offset by (10, 10).
    const std::vector<Case> cases = {
        {"horizontal", {2, 5}, {8, 5}, {{12, 15}, {17, 15}}, {{18, 15}, {11, 15}}},
        {"vertical upward", {3, 9}, {3, 2}, {{13, 19}, {13, 13}}, {{13, 12}, {13, 20}}},
        {"diagonal", {0, 0}, {4, 4}, {{10, 10}, {13, 13}}, {{14, 14}}},
        {"diagonal upward to the left", {6, 6}, {2, 2}, {{16, 16}, {13, 13}}, {{12, 12}}},
        {"steep", {0, 0}, {2, 6}, {{10, 10}, {12, 15}}, {{12, 16}}},
        {"leftward", {8, 3}, {2, 3}, {{18, 13}, {13, 13}}, {{12, 13}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = draw(
            [&](GlyphCanvas &canvas) { canvas.line(c.from.x(), c.from.y(), c.to.x(), c.to.y()); });
        for (const QPoint &p : c.drawn)
            EXPECT_EQ(image.pixelColor(p), kBlack) << p.x() << "," << p.y();
        for (const QPoint &p : c.clear)
            EXPECT_EQ(image.pixelColor(p), kWhite) << p.x() << "," << p.y();
    }
}

TEST_F(CanvasPicture, ConnectedSegmentsContinueFromTheLastEndPoint) {
    const QImage image = draw([](GlyphCanvas &canvas) {
        canvas.moveTo(0, 0);
        canvas.lineTo(5, 0);
        canvas.lineTo(5, 5);
    });
    EXPECT_EQ(image.pixelColor(14, 10), kBlack);
    EXPECT_EQ(image.pixelColor(15, 10), kBlack); // start of the second segment
    EXPECT_EQ(image.pixelColor(15, 14), kBlack);
    EXPECT_EQ(image.pixelColor(15, 15), kWhite);
}

TEST_F(CanvasPicture, RectangleAndFillLeaveTheirRightAndBottomEdgeOut) {
    const QImage outline = draw([](GlyphCanvas &canvas) {
        canvas.setBrushClear();
        canvas.rectangle(2, 2, 8, 6);
    });
    EXPECT_EQ(outline.pixelColor(12, 12), kBlack);
    EXPECT_EQ(outline.pixelColor(17, 15), kBlack);
    EXPECT_EQ(outline.pixelColor(18, 15), kWhite);
    EXPECT_EQ(outline.pixelColor(17, 16), kWhite);
    EXPECT_EQ(outline.pixelColor(14, 14), kWhite); // clear inside

    const QImage filled = draw([](GlyphCanvas &canvas) { canvas.fillRect(2, 2, 8, 6, kRed); });
    EXPECT_EQ(filled.pixelColor(12, 12), kRed);
    EXPECT_EQ(filled.pixelColor(17, 15), kRed);
    EXPECT_EQ(filled.pixelColor(18, 15), kWhite);
    EXPECT_EQ(filled.pixelColor(17, 16), kWhite);
}

TEST_F(CanvasPicture, EllipseFillsItsBoxWithTheBrush) {
    const QImage image = draw([](GlyphCanvas &canvas) {
        canvas.setBrush(kRed);
        canvas.ellipse(0, 0, 11, 11);
    });
    EXPECT_EQ(image.pixelColor(15, 15), kRed);
    EXPECT_EQ(image.pixelColor(15, 10), kBlack);
    EXPECT_EQ(image.pixelColor(15, 20), kBlack);
    EXPECT_EQ(image.pixelColor(15, 21), kWhite);
    EXPECT_EQ(image.pixelColor(10, 10), kWhite); // corner of the box
}

TEST_F(CanvasPicture, DrawingIsClippedToTheGlyph) {
    const QImage image =
        draw([](GlyphCanvas &canvas) { canvas.fillRect(-5, -5, 30, 30, kRed); }, 10, 10);
    EXPECT_EQ(image.pixelColor(10, 10), kRed);
    EXPECT_EQ(image.pixelColor(19, 19), kRed);
    EXPECT_EQ(image.pixelColor(9, 10), kWhite);
    EXPECT_EQ(image.pixelColor(20, 19), kWhite);
}

TEST_F(CanvasPicture, TextStandsOnABrushCellOnlyWithASolidBrush) {
    const int w = GlyphCanvas::textWidth(QStringLiteral("88"));
    const int h = GlyphCanvas::textHeight(QStringLiteral("88"));
    ASSERT_GT(w, 0);
    EXPECT_GE(h, 11);
    const QImage solid = draw([](GlyphCanvas &canvas) {
        canvas.setBrush(kRed);
        canvas.textOut(0, 0, QStringLiteral("88"));
    });
    EXPECT_EQ(solid.pixelColor(10, 10), kRed);
    EXPECT_EQ(solid.pixelColor(10 + w - 1, 10 + h - 1), kRed);
    EXPECT_EQ(solid.pixelColor(10 + w, 10), kWhite);

    const QImage clear = draw([](GlyphCanvas &canvas) {
        canvas.setBrushClear();
        canvas.textOut(0, 0, QStringLiteral("88"));
    });
    int dark = 0;
    for (int y = 10; y < 10 + h; ++y)
        for (int x = 10; x < 10 + w; ++x) {
            const QColor c = clear.pixelColor(x, y);
            EXPECT_NE(c, kRed);
            dark += c.lightness() < 128;
        }
    EXPECT_GT(dark, 0);
}

namespace {

// Glyphs in a 800 x 400 view of a 1500 x 1000 surface, driven by mouse events sent to the view.
class GlyphMouse : public ::testing::Test {
protected:
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    QGraphicsScene scene{0, 0, 1500, 1000};
    QGraphicsView view{&scene};
    SchemeLayers layers{scene};

    void SetUp() override {
        scene.setItemIndexMethod(QGraphicsScene::NoIndex);
        view.setFrameShape(QFrame::NoFrame);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(800, 400);
    }

    ProbeGlyph *add(int x, int y, int w, int h, bool draggable = true) {
        auto *g = new ProbeGlyph(
            model, settings, w, h, [](GlyphCanvas &) {}, draggable);
        g->placeAt(x, y);
        layers.addGlyph(g);
        return g;
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)), button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, at, button, button);
    }
    void move(QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
        mouse(QEvent::MouseMove, at, Qt::NoButton, held);
    }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
};

} // namespace

TEST_F(GlyphMouse, DragMovesTheGrabPointWithThePointerAndAddsToTheOffset) {
    ProbeGlyph *g = add(30, 130, 340, 140);
    g->smsX = -70;
    g->smsY = -70;
    press({50, 150});
    EXPECT_TRUE(g->Dragging);
    EXPECT_EQ(g->GrabX, 20);
    EXPECT_EQ(g->GrabY, 20);
    EXPECT_EQ(g->StartLeft, 30);
    EXPECT_EQ(g->StartTop, 130);
    // Still on the scene, so that it keeps the pointer, but not painted.
    EXPECT_TRUE(g->isVisible());

    move({80, 170});
    EXPECT_EQ(g->Left(), 60);
    EXPECT_EQ(g->Top(), 150);
    move({90, 160});
    EXPECT_EQ(g->Left(), 70);
    EXPECT_EQ(g->Top(), 140);
    release({90, 160});
    EXPECT_FALSE(g->Dragging);
    EXPECT_EQ(g->smsX, -70 + 40);
    EXPECT_EQ(g->smsY, -70 + 10);
    EXPECT_EQ(g->Left(), 70);
}

TEST_F(GlyphMouse, DraggedGlyphIsNotPaintedUntilDropped) {
    auto *g = new ProbeGlyph(model, settings, 20, 20,
                             [](GlyphCanvas &c) { c.fillRect(0, 0, 20, 20, kRed); });
    g->placeAt(100, 100);
    layers.addGlyph(g);
    auto picture = [&] {
        QImage image(800, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 800, 400), QRectF(0, 0, 800, 400));
        return image;
    };
    EXPECT_EQ(picture().pixelColor(105, 105), kRed);
    press({105, 105});
    EXPECT_EQ(picture().pixelColor(105, 105), kWhite);
    move({205, 105});
    EXPECT_EQ(picture().pixelColor(205, 105), kWhite);
    release({205, 105});
    EXPECT_EQ(picture().pixelColor(205, 105), kRed);
    EXPECT_EQ(picture().pixelColor(105, 105), kWhite);
}

TEST_F(GlyphMouse, MovesWithoutTheLeftButtonChangeNothing) {
    ProbeGlyph *g = add(100, 100, 50, 50);
    press({110, 110}, Qt::RightButton);
    EXPECT_TRUE(g->Dragging);
    move({150, 150}, Qt::RightButton);
    EXPECT_EQ(g->Left(), 100);
    release({150, 150}, Qt::RightButton);
    EXPECT_FALSE(g->Dragging);
    EXPECT_EQ(g->smsX, 0);
    EXPECT_EQ(g->smsY, 0);
}

TEST_F(GlyphMouse, PressAndReleaseWithoutMovingKeepsTheOffset) {
    ProbeGlyph *g = add(100, 100, 50, 50);
    g->smsX = 8;
    press({120, 120});
    release({120, 120});
    EXPECT_EQ(g->smsX, 8);
    EXPECT_EQ(g->smsY, 0);
    EXPECT_EQ(g->Left(), 100);
}

TEST_F(GlyphMouse, PressGoesToTheTopmostGlyphAnywhereInItsRectangle) {
    ProbeGlyph *lower = add(100, 100, 100, 100);
    ProbeGlyph *upper = add(150, 150, 100, 100);
    struct Case {
        QPoint at;
        ProbeGlyph *expected;
    };
    const std::vector<Case> cases = {
        {{170, 170}, upper},                        // overlap: the later glyph
        {{149, 149}, lower},   {{150, 150}, upper}, // first pixel of the upper glyph
        {{249, 249}, upper},                        // its last pixel
        {{250, 249}, nullptr}, {{99, 120}, nullptr}, {{100, 100}, lower},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.at.x()).arg(c.at.y()).toStdString());
        press(c.at);
        EXPECT_EQ(lower->Dragging, c.expected == lower);
        EXPECT_EQ(upper->Dragging, c.expected == upper);
        release(c.at);
    }
}

TEST_F(GlyphMouse, GlyphThatCannotBeDraggedStillTakesThePress) {
    ProbeGlyph *lower = add(100, 100, 100, 100);
    ProbeGlyph *fixed = add(120, 120, 20, 20, false);
    press({130, 130});
    EXPECT_FALSE(fixed->Dragging);
    EXPECT_FALSE(lower->Dragging);
    move({180, 180});
    release({180, 180});
    EXPECT_EQ(fixed->Left(), 120);
    EXPECT_EQ(lower->Left(), 100);
}

TEST_F(GlyphMouse, HiddenGlyphIsNotHit) {
    ProbeGlyph *lower = add(100, 100, 100, 100);
    ProbeGlyph *upper = add(100, 100, 100, 100);
    upper->setVisible(false);
    press({150, 150});
    EXPECT_TRUE(lower->Dragging);
    EXPECT_FALSE(upper->Dragging);
    release({150, 150});
}

TEST(SchemeLayers, StackingFollowsCreationAndFreeingEmptiesTheArrays) {
    Model model;
    DisplaySettings settings;
    QGraphicsScene scene;
    scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    SchemeLayers layers(scene);
    std::vector<ProbeGlyph *> made;
    for (int i = 0; i < 5; ++i) {
        made.push_back(new ProbeGlyph(model, settings, 10, 10, [](GlyphCanvas &) {}));
        layers.addGlyph(made.back());
    }
    const std::vector<Glyph *> order = layers.glyphsInStackingOrder();
    ASSERT_EQ(order.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(order[i], made[i]);

    std::vector<ProbeGlyph *> array = {made[1], nullptr, made[3]};
    layers.freeGlyphs(array);
    EXPECT_TRUE(array.empty());
    const std::vector<Glyph *> rest = layers.glyphsInStackingOrder();
    EXPECT_EQ(rest, (std::vector<Glyph *>{made[0], made[2], made[4]}));
}

TEST(SchemeLayers, PaintingFollowsVisibilityThroughFreeingAndSqueezing) {
    // The look-up keeps its own record of what is visible; it must follow hiding and showing
    // before and after the layer squeezes out freed glyphs (more than half of them here).
    Model model;
    DisplaySettings settings;
    QGraphicsScene scene;
    SchemeLayers layers(scene);
    std::vector<ProbeGlyph *> glyphs;
    for (int i = 0; i < 300; ++i) {
        const QColor colour = QColor::fromRgb(0xff000000u | std::uint32_t(i * 2654435761u >> 8));
        auto *g = new ProbeGlyph(
            model, settings, 40, 30, [](GlyphCanvas &) {}, true, colour);
        g->placeAt(i % 20 * 19, i / 20 * 19);
        layers.addGlyph(g);
        glyphs.push_back(g);
    }
    const QRect area(0, 0, 400, 300);
    const auto expectPainted = [&](const char *when) {
        QImage expected(area.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            for (ProbeGlyph *g : glyphs)
                if (g && g->isVisible()) {
                    painter.save();
                    painter.translate(g->Left(), g->Top());
                    g->paint(&painter);
                    painter.restore();
                }
        }
        QImage painted(area.size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::white);
        {
            QPainter painter(&painted);
            layers.paintArea(painter, QRectF(area));
        }
        EXPECT_EQ(painted, expected) << when;
    };
    for (std::size_t i = 1; i < glyphs.size(); i += 4)
        glyphs[i]->setVisible(false);
    expectPainted("some hidden");
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        if (i % 3) {
            delete glyphs[i];
            glyphs[i] = nullptr;
        }
    expectPainted("two thirds freed");
    for (std::size_t i = 0; i < glyphs.size(); i += 6)
        glyphs[i]->setVisible(!glyphs[i]->isVisible());
    expectPainted("shown and hidden after the squeeze");
}

TEST(SchemeLayers, SceneGoingFirstTakesTheGlyphsAlong) {
    Model model;
    DisplaySettings settings;
    auto scene = std::make_unique<QGraphicsScene>();
    SchemeLayers layers(*scene);
    layers.addGlyph(new ProbeGlyph(model, settings, 10, 10, [](GlyphCanvas &) {}));
    scene.reset();
    EXPECT_TRUE(layers.glyphsInStackingOrder().empty());
}

namespace {

// For a third of the glyphs, an opaque colour to fill the whole rectangle with first: stacked
// deep, they cover whole blocks of the glyphs beneath them, which then fill less or not at all.
std::optional<QColor> randomFill(std::mt19937 &random) {
    if (random() % 3)
        return std::nullopt;
    return QColor::fromRgb(0xff000000u | (random() & 0xffffffu));
}

// Whether the random pictures draw their texts: a picture without them shows where they are.
bool textsDrawn = true;

// A random picture: pens of one to five pixels, lines of any slope (some reaching past the
// glyph), fills, rectangles and ellipses with and without a brush, number texts and other texts
// on a cell or clear.
std::function<void(GlyphCanvas &)> randomPicture(std::mt19937 &random, int w, int h) {
    struct Step {
        int op, a, b, c, d, width;
        QColor colour;
        bool clear;
        QString text;
    };
    const QColor colours[] = {Qt::black, QColor(200, 0, 0), QColor(0, 128, 255),
                              QColor(255, 255, 160)};
    const QString texts[] = {QStringLiteral("12"), QStringLiteral("-1.5E+3"),
                             QStringLiteral("0,25"), QStringLiteral("Эпюра M"),
                             QStringLiteral("q=4")};
    const auto coordinate = [&random](int size) { return int(random() % (size + 12)) - 6; };
    std::vector<Step> steps;
    const int count = 1 + int(random() % 6);
    for (int i = 0; i < count; ++i) {
        Step s{int(random() % 5),     coordinate(w),     coordinate(h),
               coordinate(w),         coordinate(h),     1 + int(random() % 5),
               colours[random() % 4], random() % 2 == 0, texts[random() % 5]};
        if (random() % 3 == 0) { // short, as arrow heads and support links are
            s.c = s.a + int(random() % 15) - 7;
            s.d = s.b + int(random() % 15) - 7;
        }
        steps.push_back(s);
    }
    return [steps](GlyphCanvas &canvas) {
        for (const Step &s : steps) {
            canvas.setPen(s.colour, s.width);
            if (s.clear)
                canvas.setBrushClear();
            else
                canvas.setBrush(s.colour.lighter(150));
            switch (s.op) {
            case 0:
                canvas.line(s.a, s.b, s.c, s.d);
                break;
            case 1:
                canvas.fillRect(s.a, s.b, s.c, s.d, s.colour);
                break;
            case 2:
                canvas.rectangle(s.a, s.b, s.c, s.d);
                break;
            case 3:
                canvas.ellipse(s.a, s.b, s.c, s.d);
                break;
            default:
                if (textsDrawn)
                    canvas.textOut(s.a, s.b, s.text);
                break;
            }
        }
    };
}

// As many random glyphs (randomPicture, randomFill) of random kinds as asked, over a 400 x 300
// area and a little beyond it, added to the layers in turn.
std::vector<ProbeGlyph *> addRandomGlyphs(SchemeLayers &layers, const Model &model,
                                          const DisplaySettings &settings, std::mt19937 &random,
                                          int count) {
    const int types[] = {0,
                         kElemGlyphType,
                         kNumGlyphType,
                         kSilaGlyphType,
                         kOporaGlyphType,
                         kZnacenieGlyphType,
                         kEpurGlyphType};
    std::vector<ProbeGlyph *> glyphs;
    for (int i = 0; i < count; ++i) {
        const int w = 4 + int(random() % 70), h = 4 + int(random() % 50);
        auto picture = randomPicture(random, w, h);
        const std::optional<QColor> fill = randomFill(random);
        auto *g = new ProbeGlyph(model, settings, w, h, std::move(picture), true, fill,
                                 types[random() % std::size(types)]);
        g->placeAt(int(random() % 420) - 30, int(random() % 320) - 30);
        layers.addGlyph(g);
        glyphs.push_back(g);
    }
    return glyphs;
}

} // namespace

namespace {

// The scheme rectangle view painted over white by paint (given the painter and the scheme
// rectangle its image covers), in device pixels of the ratio. The picture is the middle of a
// larger one: an image's edge moves the pixels of a slanted line it cuts, and the glyphs cut by
// the view's edge must come out whole.
QImage middleOfLarger(const QRect &view, qreal ratio,
                      const std::function<void(QPainter &, const QRect &)> &paint) {
    constexpr int kBeyond = 100;
    const QRect larger = view.adjusted(-kBeyond, -kBeyond, kBeyond, kBeyond);
    QImage image(larger.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paint(painter, larger);
    }
    QImage middle = image.copy(QRect(QPoint(kBeyond, kBeyond) * ratio, view.size() * ratio));
    middle.setDevicePixelRatio(1);
    return middle.convertToFormat(QImage::Format_RGB32);
}

// Painted straight, glyph by glyph in stacking order.
QImage straightPaint(const SchemeLayers &layers, const QRect &view, qreal ratio) {
    return middleOfLarger(view, ratio, [&](QPainter &painter, const QRect &larger) {
        for (Glyph *g : layers.glyphsInStackingOrder())
            if (g->isVisible() && !g->Dragging) {
                painter.save();
                painter.translate(g->Left() - larger.left(), g->Top() - larger.top());
                g->paint(&painter);
                painter.restore();
            }
    });
}

// Painted by the layers, which lay the glyphs' pictures onto the image themselves.
QImage layerPaint(SchemeLayers &layers, const QRect &view, qreal ratio) {
    return middleOfLarger(view, ratio, [&](QPainter &painter, const QRect &larger) {
        painter.translate(-larger.topLeft());
        layers.paintArea(painter, QRectF(larger));
    });
}

// The picture shown equals the one expected but where a text is drawn (the pixels in which the
// expected picture differs from withoutTexts), and there by one in a channel at most: laying two
// partly covered text pixels over each other first rounds a unit apart from laying each over what
// lies beneath in turn.
void expectSameButTextEdges(const QImage &shown, const QImage &expected, const QImage &withoutTexts,
                            const std::string &when) {
    ASSERT_EQ(shown.size(), expected.size()) << when;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
            const bool text = withoutTexts.pixel(x, y) != b;
            const int apart =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
            ASSERT_LE(apart, text ? 1 : 0) << when << " at " << x << ", " << y;
        }
}

// The scheme rectangle view as the raster shows it on a screen of the ratio.
QImage rasterPaint(SchemeRaster &raster, const QRect &view, qreal ratio) {
    QImage screen(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(ratio);
    screen.fill(Qt::black);
    {
        QPainter painter(&screen);
        raster.paint(painter, view, view, QPoint(0, 0), ratio);
    }
    screen.setDevicePixelRatio(1);
    return screen.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(SchemeRaster, ShowsAStraightPaintAfterEveryKindOfChange) {
    // Random glyphs of every kind; after each change the view painted from the pictures must be
    // the straight paint, at screens of one, two, one and a quarter and one and a half device
    // pixels to a scheme pixel. Pictures differ from seed to seed in where lines leave their
    // glyphs and the pictures, hence several.
    Model model;
    DisplaySettings settings;
    for (qreal ratio : {1.0, 2.0, 1.25, 1.5})
        for (unsigned seed = 1; seed <= (ratio == std::floor(ratio) ? 6u : 2u); ++seed) {
            QGraphicsScene scene;
            SchemeLayers layers(scene);
            SchemeRaster raster(layers);
            layers.setListener({[&](int kind, const QRectF &area) { raster.changed(kind, area); },
                                [&](int) { raster.shownChanged(); }});
            std::mt19937 random(seed);
            std::vector<ProbeGlyph *> glyphs =
                addRandomGlyphs(layers, model, settings, random, 400);
            QRect view(0, 0, 300, 200);
            // Where antialiased texts of one kind overlap, their partly covered pixels are laid
            // over each other in the kind's picture and only then over white, which Qt rounds a
            // unit apart from laying each over white in turn: such pixels of a text may differ
            // by one in a channel. Every other pixel is exact.
            const auto expectStraight = [&](const std::string &when) {
                const QImage shown = rasterPaint(raster, view, ratio);
                const QImage expected = straightPaint(layers, view, ratio);
                textsDrawn = false;
                const QImage withoutTexts = straightPaint(layers, view, ratio);
                textsDrawn = true;
                expectSameButTextEdges(shown, expected, withoutTexts,
                                       when + ", ratio " + std::to_string(ratio) + ", seed " +
                                           std::to_string(seed));
            };
            const auto some = [&] { return glyphs[random() % glyphs.size()]; };
            expectStraight("first paint");
            struct Change {
                const char *name;
                std::function<void()> make;
            };
            const std::vector<Change> changes = {
                {"a glyph moved", [&] { some()->placeAt(int(random() % 300), 40); }},
                {"a glyph hidden", [&] { some()->setVisible(false); }},
                {"a glyph made opaque",
                 [&] {
                     ProbeGlyph *g = some();
                     g->Transp = !g->Transp;
                     g->StyleChanged();
                 }},
                {"a glyph with a background dragged",
                 [&] {
                     // The largest: what it covered shows while it is away.
                     ProbeGlyph *g = nullptr;
                     for (ProbeGlyph *c : glyphs)
                         if (c->background() && c->isVisible() &&
                             (!g || c->Width() * c->Height() > g->Width() * g->Height()))
                             g = c;
                     g->Dragging = true;
                     g->update();
                 }},
                {"a kind restyled",
                 [&] {
                     layers.changeEachGlyph(glyphs, [](ProbeGlyph &g, std::size_t) {
                         if (g.type() == kSilaGlyphType) {
                             g.Transp = !g.Transp;
                             g.StyleChanged();
                         }
                     });
                 }},
                {"a kind hidden", [&] { layers.setKindShown(3, false); }},
                {"a glyph of the hidden kind moved",
                 [&] {
                     for (ProbeGlyph *g : glyphs)
                         if (g->type() == kSilaGlyphType) {
                             g->placeAt(g->Left() + 9, g->Top() - 4);
                             break;
                         }
                 }},
                {"the kind shown", [&] { layers.setKindShown(3, true); }},
                {"a scroll step", [&] { view.translate(0, 10); }},
                {"a scroll step back", [&] { view.translate(0, -10); }},
                {"a scroll step sideways", [&] { view.translate(-10, 0); }},
                {"a scroll past the margin", [&] { view.translate(SchemeRaster::kMargin + 7, 3); }},
                {"a jump", [&] { view.moveTo(120, 150); }},
                {"a glyph freed",
                 [&] {
                     ProbeGlyph *g = some();
                     glyphs.erase(std::find(glyphs.begin(), glyphs.end(), g));
                     delete g;
                 }},
                {"a glyph added",
                 [&] {
                     glyphs.push_back(addRandomGlyphs(layers, model, settings, random, 1).front());
                 }},
            };
            for (const Change &change : changes) {
                change.make();
                expectStraight(change.name);
            }
        }
}

TEST(SchemeRaster, GlyphsReachingPastThePicturesComeOutWhole) {
    // A glyph taller than the pictures' margin, in the view and reaching past the pictures'
    // bottom edge: where that edge would move pixels of what it draws (slanted or wide lines,
    // figures) it must still come out as painted in one piece, and so must the cheaper cases
    // (straight thin lines, bars, fills).
    Model model;
    DisplaySettings settings;
    struct Case {
        const char *name;
        std::function<void(GlyphCanvas &)> draw;
    };
    // Within the straight paint's larger picture, which must not cut it.
    const int height = SchemeRaster::kMargin + 30;
    const std::vector<Case> cases = {
        {"slanted thin lines",
         [](GlyphCanvas &c) {
             c.setPen(Qt::black, 1);
             for (int x = 0; x < 60; x += 7)
                 c.line(x, 0, 60 - x, height - 1);
         }},
        {"a slanted wide line",
         [](GlyphCanvas &c) {
             c.setPen(Qt::blue, 3);
             c.line(2, 3, 57, height - 4);
         }},
        {"an ellipse",
         [](GlyphCanvas &c) {
             c.setPen(Qt::red, 1);
             c.setBrushClear();
             c.ellipse(1, 5, 59, height - 2);
         }},
        {"straight lines, a bar and a fill",
         [](GlyphCanvas &c) {
             c.setPen(Qt::black, 1);
             c.line(5, 0, 5, height);
             c.setPen(Qt::darkGreen, 4);
             c.line(20, 2, 20, height - 2);
             c.fillRect(30, 10, 50, height, Qt::magenta);
         }},
    };
    for (qreal ratio : {1.0, 2.0})
        for (const Case &c : cases) {
            QGraphicsScene scene;
            SchemeLayers layers(scene);
            SchemeRaster raster(layers);
            layers.setListener({[&](int kind, const QRectF &area) { raster.changed(kind, area); },
                                [&](int) { raster.shownChanged(); }});
            const QRect view(0, 0, 200, 120);
            for (int x = 0; x < 200; x += 37) {
                auto *g = new ProbeGlyph(model, settings, 60, height, c.draw, true, std::nullopt,
                                         kElemGlyphType);
                g->placeAt(x, view.bottom() - 20 + x / 10);
                layers.addGlyph(g);
            }
            EXPECT_TRUE(rasterPaint(raster, view, ratio) == straightPaint(layers, view, ratio))
                << c.name << ", ratio " << ratio;
        }
}

// A faded kind is laid at its opacity: the plain way paints each kind over transparency on its
// own and lays the pictures over white, the faded one at the fading opacity. Unfaded, the
// straight paint again.
TEST(SchemeRaster, LaysAFadedKindAtItsOpacity) {
    Model model;
    DisplaySettings settings;
    const auto kindByKind = [](const SchemeLayers &layers, const QRect &view, qreal ratio,
                               int faded) {
        return middleOfLarger(view, ratio, [&](QPainter &painter, const QRect &larger) {
            for (int kind = 0; kind < SchemeLayers::kindCount(); ++kind) {
                QImage picture(larger.size() * ratio, QImage::Format_ARGB32_Premultiplied);
                picture.setDevicePixelRatio(ratio);
                picture.fill(Qt::transparent);
                QPainter kindPainter(&picture);
                for (Glyph *g : layers.glyphsInStackingOrder())
                    if (g->isVisible() && SchemeLayers::kindOfType(g->type()) == kind) {
                        kindPainter.save();
                        kindPainter.translate(g->Left() - larger.left(), g->Top() - larger.top());
                        g->paint(&kindPainter);
                        kindPainter.restore();
                    }
                kindPainter.end();
                painter.setOpacity(kind == faded ? GlyphLayerItem::kFadedOpacity : 1.0);
                painter.drawImage(QPointF(0, 0), picture);
            }
        });
    };
    for (qreal ratio : {1.0, 2.0}) {
        QGraphicsScene scene;
        SchemeLayers layers(scene);
        SchemeRaster raster(layers);
        layers.setListener({[&](int kind, const QRectF &area) { raster.changed(kind, area); },
                            [&](int) { raster.shownChanged(); }});
        std::mt19937 random(7);
        addRandomGlyphs(layers, model, settings, random, 400);
        const QRect view(0, 0, 300, 200);
        const int kind = SchemeLayers::kindOfType(kSilaGlyphType);
        const QImage before = rasterPaint(raster, view, ratio); // pictures painted already
        layers.setKindFaded(kind, true);
        EXPECT_TRUE(layers.kindFaded(kind));
        const QImage faded = rasterPaint(raster, view, ratio);
        EXPECT_NE(faded, before) << "ratio " << ratio;
        const QImage expected = kindByKind(layers, view, ratio, kind);
        textsDrawn = false;
        const QImage withoutTexts = kindByKind(layers, view, ratio, kind);
        textsDrawn = true;
        expectSameButTextEdges(faded, expected, withoutTexts, "ratio " + std::to_string(ratio));
        layers.setKindFaded(kind, false);
        EXPECT_EQ(rasterPaint(raster, view, ratio), before) << "ratio " << ratio;
    }
}

TEST(GlyphLayers, LeaveOutOnlyGlyphsThatBackgroundsAboveCoverWhole) {
    // A stack of glyphs on one spot; each glyph's paints tell whether its layer painted it.
    Model model;
    DisplaySettings settings;
    QGraphicsScene scene;
    SchemeLayers layers(scene);
    const auto line = [](GlyphCanvas &canvas) { canvas.line(0, 0, 20, 10); };
    const auto add = [&](int x, int w, int h, std::optional<QColor> fill) {
        auto *g = new ProbeGlyph(model, settings, w, h, line, true, fill, kNumGlyphType);
        g->placeAt(x, 0);
        layers.addGlyph(g);
        return g;
    };
    std::vector<ProbeGlyph *> below;
    for (int i = 0; i < 70; ++i)
        below.push_back(add(i % 5, 20, 10, QColor(0, 0, 200)));
    ProbeGlyph *wider = add(-2, 30, 10, std::nullopt);       // not covered: sticks out
    ProbeGlyph *cover = add(0, 30, 10, QColor(200, 200, 0)); // covers every glyph but `wider`
    ProbeGlyph *top = add(3, 10, 10, std::nullopt);          // above the cover
    const int kind = SchemeLayers::kindOfType(kNumGlyphType);
    struct Case {
        qreal ratio;
        bool dragging;
        bool belowPainted;
    };
    // At a fractional ratio a glyph must lie a pixel inside the background, which these do not.
    // A cover being dragged is not painted in its layer, so it covers nothing.
    for (const Case c : {Case{1, false, false}, Case{2, false, false}, Case{1.5, false, true},
                         Case{1, true, true}}) {
        for (ProbeGlyph *g : below)
            g->paints = 0;
        wider->paints = cover->paints = top->paints = 0;
        cover->Dragging = c.dragging;
        QImage image(QSize(60, 20) * c.ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.ratio);
        QPainter painter(&image);
        painter.translate(10, 5);
        layers.paintKind(painter, QRectF(-10, -5, 60, 20), kind);
        painter.end();
        const std::string when =
            "ratio " + std::to_string(c.ratio) + (c.dragging ? ", the cover dragged" : "");
        for (const ProbeGlyph *g : below)
            EXPECT_EQ(g->paints, c.belowPainted ? 1 : 0) << when;
        EXPECT_EQ(wider->paints, 1) << when;
        EXPECT_EQ(cover->paints, c.dragging ? 0 : 1) << when;
        EXPECT_EQ(top->paints, 1) << when;
    }
}

TEST(GlyphPictures, PaintAsTheGlyphsDrawThemselves) {
    // Glyphs sharing a few random looks, painted from their pictures and directly, over one
    // another, at screens of one and two device pixels to a scheme pixel: the same picture but
    // where partly covered text pixels of one glyph overlap (a unit apart in a channel at most).
    Model model;
    DisplaySettings settings;
    const QRect view(0, 0, 300, 200);
    for (qreal ratio : {1.0, 2.0})
        for (unsigned seed = 1; seed <= 4; ++seed) {
            QGraphicsScene scene;
            SchemeLayers layers(scene);
            std::mt19937 random(seed);
            struct Look {
                int width, height;
                std::function<void(GlyphCanvas &)> picture;
                std::optional<QColor> fill;
            };
            std::vector<Look> looks;
            for (int i = 0; i < 12; ++i) {
                const int w = 4 + int(random() % 70), h = 4 + int(random() % 50);
                looks.push_back({w, h, randomPicture(random, w, h), randomFill(random)});
            }
            // Slanted lines reaching far past the glyph, which the glyph's rectangle cuts.
            for (int i = 0; i < 4; ++i) {
                const int dx = int(random() % 400) - 200, dy = int(random() % 400) - 200;
                looks.push_back(
                    {30, 20,
                     [dx, dy](GlyphCanvas &canvas) { canvas.line(15, 10, 15 + dx, 10 + dy); },
                     std::nullopt});
            }
            for (int i = 0; i < 300; ++i) {
                const Look &look = looks[random() % looks.size()];
                auto *g = new ProbeGlyph(model, settings, look.width, look.height, look.picture,
                                         true, look.fill);
                g->setLooksRepeat(true);
                g->Transp = random() % 2 == 0;
                g->placeAt(int(random() % 320) - 20, int(random() % 220) - 20);
                layers.addGlyph(g);
            }
            const QImage pictured = straightPaint(layers, view, ratio);
            const QImage laid = layerPaint(layers, view, ratio);
            // As a processor without eight-pixel registers lays them: the same pixels.
            setGlyphPicturesLaidWide(false);
            const QImage laidPlain = layerPaint(layers, view, ratio);
            setGlyphPicturesLaidWide(true);
            EXPECT_TRUE(laidPlain == laid) << "ratio " << ratio << ", seed " << seed;
            setGlyphPicturesUsed(false);
            const QImage direct = straightPaint(layers, view, ratio);
            textsDrawn = false;
            const QImage withoutTexts = straightPaint(layers, view, ratio);
            textsDrawn = true;
            setGlyphPicturesUsed(true);
            expectSameButTextEdges(pictured, direct, withoutTexts,
                                   "ratio " + std::to_string(ratio) + ", seed " +
                                       std::to_string(seed));
            // Laid onto the image by the layer, without the painter.
            expectSameButTextEdges(laid, direct, withoutTexts,
                                   "laid by the layer, ratio " + std::to_string(ratio) + ", seed " +
                                       std::to_string(seed));
        }
}
