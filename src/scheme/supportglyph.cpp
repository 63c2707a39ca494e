/*
 * Makes, places and paints the support symbols of the scheme. SozdatOpor empties the layer,
 * decodes each entry of KodOpor into a kind and a node, and keeps the glyph at the entry's own
 * index. The kind gives the size in SetOpora, the corner in placeAtNode and the figure in
 * paintGlyph; all three count in S = RazmerUzla, so their formulas must be changed together.
 * flipSide swaps the kind and reports the matching code.
 */
#include "scheme/supportglyph.h"

#include "model/displaysettings.h"
#include "platform/platform.h"
#include "scheme/glyphhelpers.h"
#include "scheme/layers.h"

#include <QColor>
#include <QGraphicsSceneMouseEvent>
#include <QPoint>

#include <algorithm>
#include <optional>

namespace strovik {

namespace {
const QColor kSupportBackground(153, 153, 255);
const QColor kSupportPen(153, 0, 0);

bool isKnownKind(TOporaType kind) {
    return kind <= stRighto;
}

// Width and height of a glyph of this kind, with S = RazmerUzla. Negative sizes (a negative S)
// are kept as they are for the placing arithmetic; the glyph's rectangle is then empty.
struct KindSize {
    std::int64_t width, height;
};

// A link is two hinges of diameter 2S in a row, with room for the bar and the wall line: S = 5
// gives 26 by 14 lying and 14 by 26 standing.
KindSize sizeOfKind(TOporaType kind, std::int64_t S) {
    switch (kind) {
    case stLefto:
    case stRighto:
        return {4 * S + 6, 2 * S + 4};
    case stDowno:
    case stUpo:
        return {2 * S + 4, 4 * S + 6};
    default:
        return {2 * S + 4, 2 * S + 4};
    }
}

// The scheme point of the top-left corner of a glyph of this kind and size at node point (x, y).
QPoint cornerOfKind(TOporaType kind, std::int64_t S, std::int64_t width, std::int64_t height,
                    std::int64_t x, std::int64_t y) {
    std::int64_t left = 0;
    std::int64_t top = 0;
    switch (kind) {
    case stZadelka:
        left = x - width / 2;
        top = y - height / 2;
        break;
    // The node falls in the hinge away from the wall. With S = 5 the corner is x - 20, and
    // paintGlyph draws the right hinge from 16 to 26.
    case stLefto:
        left = x - 3 * S - 5;
        top = y - height / 2;
        break;
    case stRighto:
        left = x - S;
        top = y - height / 2;
        break;
    case stDowno:
        left = x - S - 2;
        // Half the width, because the upper hinge with its margin is as high as the glyph is wide:
        // S = 5 puts the node 7 below the top.
        top = y - width / 2;
        break;
    case stUpo:
        left = x - S - 2;
        top = y - 3 * S - 5;
        break;
    }
    return QPoint(clampPixel(left), clampPixel(top));
}
} // namespace

TOporaType oporaTypeOfCode(std::int32_t code) {
    switch (code % 5) {
    case 1:
        return stLefto;
    case 2:
        return stDowno;
    case 3:
        return stRighto;
    case 4:
        return stUpo;
    default:
        return stZadelka;
    }
}

// Widened before the addition, so a code near the 32-bit limit does not overflow. Codes 11 to 15
// all give node 3; code 0 gives 0, which is no node number.
std::int64_t nodeOfSupportCode(std::int32_t code) {
    return (std::int64_t(code) + 4) / 5;
}

// The callback and the platform are kept by address and must outlive the glyph. SetOpora runs in
// the body because it needs the base class already built.
TOpora::TOpora(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
               Platform &platform, const SupportSideChosen &sideChosen, int n, int i,
               TOporaType kind, bool transp)
    : Glyph(model, mapping, settings, n, transp, false), sideChosen_(&sideChosen),
      platform_(&platform), indexKod_(i), opora_(kind) {
    SetOpora(kind);
}

void TOpora::SetOpora(TOporaType kind) {
    opora_ = kind;
    if (!isKnownKind(kind))
        return;
    const KindSize size = sizeOfKind(kind, glyphSize(settings().RazmerUzla));
    // The size goes first, since placeAtNode reads Width and Height. With S = -5 a width of -14
    // becomes 0.
    setSize(std::max(0, clampPixel(size.width)), std::max(0, clampPixel(size.height)));
    placeAtNode();
}

bool TOpora::placeAtNode() {
    const std::optional<QPoint> anchor = nodePoint(model(), mapping(), Tag);
    if (!anchor || !isKnownKind(opora_))
        return false;
    // The glyph keeps the size it has; the "div 2" terms of the placing table read it.
    const QPoint corner = cornerOfKind(opora_, glyphSize(settings().RazmerUzla), Width(), Height(),
                                       anchor->x(), anchor->y());
    placeAt(corner.x(), corner.y());
    return true;
}

std::optional<Glyph::Background> TOpora::background() const {
    if (Transp)
        return std::nullopt;
    return Background{QRect(0, 0, Width(), Height()), kSupportBackground.rgb()};
}

void TOpora::paintGlyph(GlyphCanvas &canvas) {
    const int W = Width();
    const int H = Height();
    const int S = glyphSize(settings().RazmerUzla);
    if (!Transp) {
        canvas.setBrush(kSupportBackground);
    } else {
        canvas.setBrushClear();
    }
    canvas.setPen(kSupportPen, 2);
    switch (opora_) {
    case stZadelka:
        canvas.rectangle(1, 1, W, H);
        break;
    // With S = 5 the hinges span 16 to 26 and 2 to 12, a bar at height 7 joins them, and the wall
    // stands at x = 1.
    case stLefto:
        canvas.ellipse(2 * S + 6, 2, 4 * S + 6, 2 * S + 2);
        canvas.ellipse(2, 2, 2 * S + 2, 2 * S + 2);
        canvas.line(2 * S + 2, S + 2, 2 * S + 6, S + 2);
        canvas.line(1, 0, 1, H - 1);
        break;
    case stRighto:
        canvas.ellipse(2, 2, 2 * S + 2, 2 * S + 2);
        canvas.ellipse(2 * S + 6, 2, 4 * S + 6, 2 * S + 2);
        canvas.line(2 * S + 2, S + 2, 2 * S + 6, S + 2);
        canvas.line(W - 1, 1, W - 1, H - 1);
        break;
    case stDowno:
        canvas.ellipse(2, 2, 2 * S + 2, 2 * S + 2);
        canvas.ellipse(2, 2 * S + 6, 2 * S + 2, 4 * S + 6);
        canvas.line(S + 2, 2 * S + 2, S + 2, 2 * S + 6);
        canvas.line(0, H - 1, W, H - 1);
        break;
    case stUpo:
        canvas.ellipse(2, 2, 2 * S + 2, 2 * S + 2);
        canvas.ellipse(2, 2 * S + 6, 2 * S + 2, H - 1);
        canvas.line(S + 2, 2 * S + 2, S + 2, 2 * S + 6);
        canvas.line(1, 1, W - 1, 1);
        break;
    }
}

void TOpora::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) {
    event->accept();
    platform_->beep();
    flipSide();
}

// The new code is worked back from the node and the remainder of the opposite side. A left link at
// node 3 gets 5 * 3 - 2 = 13, which decodes to remainder 3 and node (13 + 4) / 5 = 3. A rotation
// keeps its kind.
void TOpora::flipSide() {
    const std::int64_t n = Tag;
    TOporaType next = opora_;
    std::int64_t code = 0;
    switch (opora_) {
    case stLefto:
        next = stRighto;
        code = 5 * n - 2;
        break;
    case stDowno:
        next = stUpo;
        code = 5 * n - 1;
        break;
    case stUpo:
        next = stDowno;
        code = 5 * n - 3;
        break;
    case stRighto:
        next = stLefto;
        code = 5 * n - 4;
        break;
    default:
        break;
    }
    // Zero marks a kind without another side; the four formulas above cannot give it. The callback
    // must leave this glyph alive, as the lines below still use it.
    if (code != 0 && indexKod_ >= 0 && *sideChosen_)
        (*sideChosen_)(std::size_t(indexKod_), std::int32_t(code));
    SetOpora(next);
    update();
}

void SozdatOpor(SchemeContext &c) {
    UbratOpor(c);
    const Model &m = c.model;
    const DisplaySettings &s = c.settings;
    c.layers.setKindShown(SchemeLayers::kindOfType(kOporaGlyphType), !c.settings.OporaHide);
    std::vector<TOpora *> &glyphs = c.layers.arOpora;
    // One slot per prescribed displacement, so slot i matches entry i of KodOpor; skipped entries
    // stay null.
    glyphs.assign(m.NPer, nullptr);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i >= c.mapping.KodOpor.size())
            continue;
        const std::int32_t code = c.mapping.KodOpor[i];
        const std::int64_t n = nodeOfSupportCode(code);
        // A code whose node lies outside the model (a prescribed displacement of a node that
        // does not exist) has nowhere to stand; its slot stays empty.
        if (!nodePoint(m, c.mapping, n))
            continue;
        auto *glyph = new TOpora(m, c.mapping, s, c.platform, c.layers.supportSideChosen, int(n),
                                 int(i), oporaTypeOfCode(code), s.OporaTransp);
        glyph->setVisible(s.Risovat);
        c.layers.addGlyph(glyph);
        glyphs[i] = glyph;
    }
}

// Moves and shows the existing glyphs without resizing them, so a new RazmerUzla needs SozdatOpor.
void RazmestOpor(SchemeContext &c) {
    const DisplaySettings &s = c.settings;
    if (!s.Risovat)
        return;
    c.layers.setKindShown(SchemeLayers::kindOfType(kOporaGlyphType), !c.settings.OporaHide);
    placeEachGlyph(c.layers.arOpora, [](TOpora &glyph) {
        glyph.placeAtNode();
        glyph.setVisible(true);
    });
}

void UbratOpor(SchemeContext &c) {
    c.layers.freeGlyphs(c.layers.arOpora);
}

} // namespace strovik
