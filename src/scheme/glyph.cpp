#include "scheme/glyph.h"

#include "scheme/glyphlayeritem.h"
#include "scheme/rastertext.h"

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace strovik {

// Fonts, like the caches below, are kept per thread: a QFont shared between threads would have
// its engine looked up by each in turn, and the scheme may be painted by several at once.
const QFont &glyphFont() {
    static thread_local const QFont font = [] {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setStyleHint(QFont::SansSerif);
        f.setPixelSize(11);
        return f;
    }();
    return font;
}

const QFontMetrics &glyphFontMetrics() {
    static thread_local const QFontMetrics metrics(glyphFont());
    return metrics;
}

namespace {

// Figures and texts repeat by the ten thousand in a large scheme; drawing each anew through the
// stroker and the text shaper would dominate a repaint. They are drawn once into a sprite (a
// figure) or prepared once (a text) and then copied, which gives the same pixels as long as the
// painter only translates by whole pixels and does not antialias.
struct FigureKey {
    int kind; // 0 ellipse, 1 rectangle
    int width, height;
    QRgb pen;
    int penWidth;
    QRgb brush;
    bool clear;
    bool operator==(const FigureKey &o) const {
        return kind == o.kind && width == o.width && height == o.height && pen == o.pen &&
               penWidth == o.penWidth && brush == o.brush && clear == o.clear;
    }
};

size_t qHash(const FigureKey &k, size_t seed = 0) {
    return qHashMulti(seed, k.kind, k.width, k.height, k.pen, k.penWidth, k.brush, k.clear);
}

// Sprites larger than this are drawn directly; they are rare and would cost memory.
constexpr int kMaxSpriteSide = 256;
constexpr qsizetype kMaxSprites = 256;
constexpr qsizetype kMaxTexts = 1 << 17;

struct PreparedText {
    QStaticText text;
    int width = 0;
};

struct Sprite {
    QImage image;
    // Every pixel fully covered or untouched, as drawing without antialiasing leaves it: such a
    // sprite can be written pixel by pixel.
    bool twoLevel = false;
};

QHash<FigureKey, Sprite> &figureSprites() {
    static thread_local QHash<FigureKey, Sprite> sprites;
    return sprites;
}

QHash<QString, PreparedText> &preparedTexts() {
    static thread_local QHash<QString, PreparedText> texts;
    return texts;
}

const PreparedText &prepared(const QString &text) {
    QHash<QString, PreparedText> &texts = preparedTexts();
    auto it = texts.constFind(text);
    if (it != texts.constEnd())
        return *it;
    // Bounded by forgetting everything, which costs one repaint's worth of preparing.
    if (texts.size() >= kMaxTexts)
        texts.clear();
    PreparedText p;
    p.text.setText(text);
    p.text.setTextFormat(Qt::PlainText);
    p.text.setPerformanceHint(QStaticText::AggressiveCaching);
    p.text.prepare(QTransform(), glyphFont());
    p.width = glyphFontMetrics().horizontalAdvance(text);
    return *texts.insert(text, std::move(p));
}

// A sprite is a raster picture of logical pixels: on a screen of a higher pixel ratio it would be
// magnified, and in a vector picture (SVG, PDF) it would be an embedded image; both draw directly.
bool spritesFit(const QPainter &painter) {
    const QPaintDevice *device = painter.device();
    return device && device->devicePixelRatio() == 1.0 && painter.paintEngine() &&
           painter.paintEngine()->type() == QPaintEngine::Raster;
}

bool wholePixelTranslation(const QPainter &painter) {
    const QTransform &t = painter.worldTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy()) && !painter.testRenderHint(QPainter::Antialiasing);
}

QPen newPen(const QColor &colour, int width) {
    if (width <= 1) {
        // Square caps make Qt's one-pixel lines cover both end points; lineTo shortens each line
        // by its last pixel itself, as Qt drops a different end depending on the direction.
        QPen pen(colour, 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        pen.setCosmetic(true);
        return pen;
    }
    // Wide pens have round ends and joins, so a thick bar ends in a rounded cap.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPen makePen(const QColor &colour, int width) {
    // Pens are few (a colour and width per glyph kind) and setting a copy costs no allocation.
    static thread_local QHash<QPair<QRgb, int>, QPen> pens;
    const QPair<QRgb, int> key(colour.rgba(), width);
    auto it = pens.constFind(key);
    if (it != pens.constEnd())
        return *it;
    if (pens.size() >= 64)
        pens.clear();
    return *pens.insert(key, newPen(colour, width));
}

// The pixels of a short line as Qt draws it from (0, 0) to `last` with the pen of a width: for
// one-pixel pens `last` is the pixel before (dx, dy), as thinLine asks, for wider ones (dx, dy)
// itself. Qt's lines are the same wherever they are moved by whole pixels, so the pixels are
// found once for each shape and written at every line of that shape.
struct LineShape {
    std::vector<QPoint> pixels;
    QRect bounds;
};
constexpr int kMaxShapeSide = 64;

constexpr int kMaxShapePen = 4;

const LineShape &lineShape(int dx, int dy, const QPoint &last, int width) {
    constexpr int kSide = 2 * kMaxShapeSide + 1;
    static thread_local std::vector<std::unique_ptr<LineShape>> shapes(
        std::size_t(kSide * kSide * kMaxShapePen));
    std::unique_ptr<LineShape> &slot = shapes[std::size_t(
        ((width - 1) * kSide + dx + kMaxShapeSide) * kSide + dy + kMaxShapeSide)];
    if (slot)
        return *slot;
    slot = std::make_unique<LineShape>();
    const int pad = 3 + width;
    const int left = std::min(0, dx) - pad, top = std::min(0, dy) - pad;
    QImage image(std::abs(dx) + 2 * pad + 1, std::abs(dy) + 2 * pad + 1,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(-left, -top);
        painter.setPen(makePen(Qt::black, width));
        painter.drawLine(QPoint(0, 0), last);
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x])) {
                const QPoint p(x + left, y + top);
                slot->pixels.push_back(p);
                slot->bounds |= QRect(p, QSize(1, 1));
            }
    }
    return *slot;
}

// The pixels of a one-pixel line from (0, 0) to last as Qt draws it clipped to the rectangle
// clip (a glyph's, relative to the line's start): Qt clips a line by moving its ends to the clip's
// edges, which can shift its pixels, so they are found once by drawing it. Only the edges near the
// line matter; those further than kReach from its box are moved to that distance, so that one
// shape serves every glyph that cuts the line the same way.
const LineShape &clippedLineShape(const QPoint &last, const QRect &clip) {
    constexpr int kReach = 4;
    const int x0 = std::min(0, last.x()), x1 = std::max(0, last.x());
    const int y0 = std::min(0, last.y()), y1 = std::max(0, last.y());
    const int left = std::clamp(clip.left(), x0 - kReach, x1 + kReach);
    const int right = std::clamp(clip.right(), x0 - kReach, x1 + kReach);
    const int top = std::clamp(clip.top(), y0 - kReach, y1 + kReach);
    const int bottom = std::clamp(clip.bottom(), y0 - kReach, y1 + kReach);
    using Key = std::array<std::int16_t, 6>;
    struct KeyHash {
        std::size_t operator()(const Key &k) const {
            std::size_t h = 0;
            for (std::int16_t v : k)
                h = h * 1000003u + std::size_t(std::uint16_t(v));
            return h;
        }
    };
    static thread_local std::unordered_map<Key, LineShape, KeyHash> shapes;
    const Key key{std::int16_t(last.x()), std::int16_t(last.y()), std::int16_t(left),
                  std::int16_t(top),      std::int16_t(right),    std::int16_t(bottom)};
    if (auto it = shapes.find(key); it != shapes.end())
        return it->second;
    if (shapes.size() >= 65536)
        shapes.clear();
    LineShape &shape = shapes[key];
    constexpr int kPad = 2 * kReach;
    QImage image(x1 - x0 + 2 * kPad + 1, y1 - y0 + 2 * kPad + 1,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(kPad - x0, kPad - y0);
        painter.setClipRect(QRect(QPoint(left, top), QPoint(right, bottom)), Qt::ReplaceClip);
        painter.setPen(makePen(Qt::black, 1));
        painter.drawLine(QPoint(0, 0), last);
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x])) {
                const QPoint p(x + x0 - kPad, y + y0 - kPad);
                shape.pixels.push_back(p);
                shape.bounds |= QRect(p, QSize(1, 1));
            }
    }
    return shape;
}

} // namespace

GlyphCanvas::GlyphCanvas(QPainter &painter, bool fontSet, const RasterTarget *target)
    : painter_(painter), penColour_(Qt::black), brushColour_(Qt::white), fontApplied_(fontSet),
      target_(target && target->image ? target : nullptr), placed_(target_ == nullptr) {
    if (!target_)
        painter_.setRenderHint(QPainter::Antialiasing, false);
}

QPainter &GlyphCanvas::placed() {
    if (!placed_ && target_->probe) {
        // A probe only learns that the painter is needed; the painter draws nothing.
        needsPainter_ = true;
        painter_.setClipRect(QRect(), Qt::ReplaceClip);
        placed_ = true;
    }
    if (!placed_) {
        painter_.setWorldTransform(QTransform::fromTranslate(target_->origin.x(), target_->origin.y()));
        painter_.setClipRect(target_->clip.translated(-target_->origin), Qt::ReplaceClip);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        placed_ = true;
    }
    return painter_;
}

bool GlyphCanvas::writeFill(int x, int y, int width, int height, const QColor &colour) {
    if (!target_ || colour.alpha() != 255)
        return false;
    const QRect r = QRect(x + target_->origin.x(), y + target_->origin.y(), width, height) &
                    target_->clip;
    if (r.isEmpty() || target_->probe)
        return true;
    const QRgb pixel = colour.rgba();
    QImage &image = *target_->image;
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto fillPart = [&](const QRect &part) {
        for (int row = part.top(); row <= part.bottom(); ++row)
            std::fill_n(reinterpret_cast<QRgb *>(bits + row * stride) + part.left(), part.width(),
                        pixel);
        if (target_->marks)
            target_->marks->markRect(part);
    };
    if (!target_->cover) {
        fillPart(r);
        return true;
    }
    forEachUncoveredRun(r, fillPart);
    return true;
}

std::span<const QRect> GlyphCanvas::textClips() const {
    if (!target_->cover)
        return std::span<const QRect>(&target_->clip, 1);
    return uncoveredParts(target_->clip);
}

template <class Run> void GlyphCanvas::forEachUncoveredRun(const QRect &r, Run run) const {
    // Block row by block row, the runs of blocks that no later glyph fills whole.
    const FillCover &cover = *target_->cover;
    constexpr int kBlock = FillCover::kBlock;
    const int c0 = r.left() / kBlock, c1 = r.right() / kBlock;
    for (int blockRow = r.top() / kBlock; blockRow <= r.bottom() / kBlock; ++blockRow) {
        const int top = std::max(r.top(), blockRow * kBlock);
        const int bottom = std::min(r.bottom(), blockRow * kBlock + kBlock - 1);
        for (int c = c0; c <= c1;) {
            if (cover.coveredLater(c, blockRow, target_->order)) {
                ++c;
                continue;
            }
            int end = c;
            while (end + 1 <= c1 && !cover.coveredLater(end + 1, blockRow, target_->order))
                ++end;
            const int left = std::max(r.left(), c * kBlock);
            const int right = std::min(r.right(), end * kBlock + kBlock - 1);
            run(QRect(QPoint(left, top), QPoint(right, bottom)));
            c = end + 1;
        }
    }
}

const std::vector<QRect> &GlyphCanvas::uncoveredParts(const QRect &r) const {
    static thread_local std::vector<QRect> parts;
    parts.clear();
    // A block row whose runs are those of the row above lengthens them.
    std::size_t above = 0, start = 0; // where the runs of the row above and of this one start
    int rowTop = r.top() - 1;
    const auto mergeRow = [&] {
        const std::size_t count = parts.size() - start;
        bool same = count > 0 && count == start - above;
        for (std::size_t k = 0; same && k < count; ++k)
            same = parts[above + k].left() == parts[start + k].left() &&
                   parts[above + k].right() == parts[start + k].right();
        if (!same) {
            above = start;
            return;
        }
        for (std::size_t k = 0; k < count; ++k)
            parts[above + k].setBottom(parts[start + k].bottom());
        parts.resize(start);
    };
    forEachUncoveredRun(r, [&](const QRect &run) {
        if (run.top() != rowTop) {
            mergeRow();
            start = parts.size();
            rowTop = run.top();
        }
        parts.push_back(run);
    });
    mergeRow();
    return parts;
}

void FillCover::reset(QSize image) {
    columns = (std::max(image.width(), 0) + kBlock - 1) / kBlock;
    rows = (std::max(image.height(), 0) + kBlock - 1) / kBlock;
    top.assign(std::size_t(columns) * std::size_t(rows), 0);
    any = false;
}

void FillCover::cover(const QRect &r, std::uint32_t order) {
    // Blocks from the first whose left (top) edge is in r to the last whose right (bottom) edge is.
    const int c0 = (r.left() + kBlock - 1) / kBlock;
    const int c1 = std::min((r.right() + 1) / kBlock, columns) - 1;
    const int r0 = (r.top() + kBlock - 1) / kBlock;
    const int r1 = std::min((r.bottom() + 1) / kBlock, rows) - 1;
    if (c1 < c0 || r1 < r0)
        return;
    any = true;
    for (int row = r0; row <= r1; ++row)
        std::fill(top.begin() + std::ptrdiff_t(row) * columns + c0,
                  top.begin() + std::ptrdiff_t(row) * columns + c1 + 1, order);
}

void FillCover::coverMarked(const PixelMask &marks) {
    const int width = marks.rect().width(), height = marks.rect().height();
    constexpr std::uint64_t kAllMarked = 0x0101010101010101ULL;
    for (int row = 0; row < rows; ++row) {
        const int y0 = row * kBlock, y1 = std::min(y0 + kBlock, height);
        for (int column = 0; column < columns; ++column) {
            const int x0 = column * kBlock, n = std::min(kBlock, width - x0);
            bool all = true;
            for (int y = y0; y < y1 && all; ++y) {
                const std::uint8_t *p = marks.row(y) + x0;
                if (n == kBlock) {
                    std::uint64_t eight;
                    std::memcpy(&eight, p, sizeof eight);
                    all = eight == kAllMarked;
                } else {
                    all = std::find(p, p + n, 0) == p + n;
                }
            }
            if (all) {
                top[std::size_t(row) * std::size_t(columns) + std::size_t(column)] =
                    std::numeric_limits<std::uint32_t>::max();
                any = true;
            }
        }
    }
}

bool FillCover::coversLater(const QRect &r, std::uint32_t order) const {
    for (int row = r.top() / kBlock; row <= r.bottom() / kBlock; ++row)
        for (int column = r.left() / kBlock; column <= r.right() / kBlock; ++column)
            if (!coveredLater(column, row, order))
                return false;
    return true;
}

void GlyphCanvas::setPen(const QColor &colour, int width) {
    penColour_ = colour;
    penWidth_ = width;
    penApplied_ = false;
}

void GlyphCanvas::setBrush(const QColor &colour) {
    brushColour_ = colour;
    brushClear_ = false;
    brushApplied_ = false;
}

void GlyphCanvas::setBrushClear() {
    brushClear_ = true;
    brushApplied_ = false;
}

void GlyphCanvas::applyPen() {
    if (penApplied_)
        return;
    placed().setPen(makePen(penColour_, penWidth_));
    penApplied_ = true;
}

void GlyphCanvas::applyBrush() {
    if (brushApplied_)
        return;
    placed().setBrush(brushClear_ ? QBrush(Qt::NoBrush) : QBrush(brushColour_));
    brushApplied_ = true;
}

void GlyphCanvas::moveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void GlyphCanvas::lineTo(int x, int y) {
    if (penWidth_ <= 1) {
        thinLine(penX_, penY_, x, y);
    } else if (penWidth_ == 4 && (x == penX_) != (y == penY_)) {
        // A straight bar: three rectangles give exactly the pixels of Qt's round-capped 4-pixel
        // line, without the curve stroker.
        if (y == penY_) {
            const int lo = std::min(x, penX_), hi = std::max(x, penX_);
            fill(lo - 1, y - 2, hi - lo + 2, 4, penColour_);
            fill(lo - 2, y - 1, hi - lo + 4, 2, penColour_);
        } else {
            const int lo = std::min(y, penY_), hi = std::max(y, penY_);
            fill(x - 2, lo - 1, 4, hi - lo + 2, penColour_);
            fill(x - 1, lo - 2, 2, hi - lo + 4, penColour_);
        }
    } else if ((x != penX_ || y != penY_) &&
               !writeLine(penX_, penY_, x - penX_, y - penY_, QPoint(x - penX_, y - penY_))) {
        applyPen();
        painter_.drawLine(penX_, penY_, x, y);
    }
    penX_ = x;
    penY_ = y;
}

void GlyphCanvas::thinLine(int x0, int y0, int x1, int y1) {
    const qint64 dx = qint64(x1) - x0;
    const qint64 dy = qint64(y1) - y0;
    const qint64 steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return;
    if (dy == 0) {
        // Most hatches and links are straight: filled spans are the fastest way to draw them.
        const int from = dx > 0 ? x0 : x1 + 1;
        fill(from, y0, int(steps), 1, penColour_);
        return;
    }
    if (dx == 0) {
        const int from = dy > 0 ? y0 : y1 + 1;
        fill(x0, from, 1, int(steps), penColour_);
        return;
    }
    // The last pixel covered is the one a step before (x1, y1) along the longer axis.
    const auto before = [steps](int start, qint64 delta) {
        const long double t = (long double)(delta) * (steps - 1) / steps;
        return int(start + std::llround(t));
    };
    const QPoint last(before(x0, dx) - x0, before(y0, dy) - y0);
    if (writeLine(x0, y0, int(dx), int(dy), last))
        return;
    applyPen();
    painter_.drawLine(x0, y0, x0 + last.x(), y0 + last.y());
}

void GlyphCanvas::fill(int x, int y, int width, int height, const QColor &colour) {
    if (!writeFill(x, y, width, height, colour))
        placed().fillRect(QRect(x, y, width, height), colour);
}

bool GlyphCanvas::writeLine(int x0, int y0, int dx, int dy, const QPoint &last) {
    const int width = std::max(penWidth_, 1);
    if (!target_ || penColour_.alpha() != 255 || std::abs(dx) > kMaxShapeSide ||
        std::abs(dy) > kMaxShapeSide || width > kMaxShapePen)
        return false;
    const QPoint start(x0 + target_->origin.x(), y0 + target_->origin.y());
    const QRect &clip = target_->clip;
    // A one-pixel line that leaves the glyph is clipped to it as Qt clips it, by moving its ends;
    // a wide line is filled, and its fill is clipped pixel by pixel, as is any line by the edge
    // of the image.
    const LineShape *found = &lineShape(dx, dy, last, width);
    if (width == 1 && !target_->glyph.contains(found->bounds.translated(start)))
        found = &clippedLineShape(last, target_->glyph.translated(-start));
    const LineShape &shape = *found;
    const QRect bounds = shape.bounds.translated(start);
    if (target_->probe)
        return true;
    const bool inside = clip.contains(bounds);
    const QRgb pixel = penColour_.rgba();
    QImage &image = *target_->image;
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    PixelMask *const marks = target_->marks;
    for (const QPoint &p : shape.pixels) {
        const QPoint at = start + p;
        if (inside || clip.contains(at)) {
            reinterpret_cast<QRgb *>(bits + at.y() * stride)[at.x()] = pixel;
            if (marks)
                marks->mark(at.x(), at.y());
        }
    }
    return true;
}

void GlyphCanvas::line(int x1, int y1, int x2, int y2) {
    moveTo(x1, y1);
    lineTo(x2, y2);
}

void GlyphCanvas::fillRect(int x1, int y1, int x2, int y2, const QColor &colour) {
    if (x2 > x1 && y2 > y1)
        fill(x1, y1, x2 - x1, y2 - y1, colour);
}

void GlyphCanvas::drawFigure(int kind, int x1, int y1, int x2, int y2) {
    const int w = x2 - x1;
    const int h = y2 - y1;
    const auto draw = [&](QPainter &p, int x, int y) {
        if (kind == 0) {
            if (penWidth_ <= 1)
                p.drawEllipse(QRect(x, y, w - 1, h - 1));
            else
                p.drawEllipse(QRectF(x + 0.5, y + 0.5, w - 1, h - 1));
        } else {
            // The outline covers x1 .. x2 - 1; a one-pixel QRect outline is one pixel wider than
            // its width, hence the - 1. A wider pen is centred half its width inside the box,
            // so its edges fall between pixels and it covers as many on every side.
            if (penWidth_ <= 1)
                p.drawRect(QRect(x, y, w - 1, h - 1));
            else
                p.drawRect(
                    QRectF(x + penWidth_ / 2.0, y + penWidth_ / 2.0, w - penWidth_, h - penWidth_));
        }
    };
    if (w > kMaxSpriteSide || h > kMaxSpriteSide ||
        (!target_ && (!wholePixelTranslation(painter_) || !spritesFit(painter_)))) {
        applyPen();
        applyBrush();
        draw(painter_, x1, y1);
        return;
    }
    const FigureKey key{kind, w, h, penColour_.rgba(), penWidth_, brushColour_.rgba(), brushClear_};
    QHash<FigureKey, Sprite> &sprites = figureSprites();
    auto it = sprites.constFind(key);
    const int pad = std::max(penWidth_, 1) + 1;
    if (it == sprites.constEnd()) {
        if (sprites.size() >= kMaxSprites)
            sprites.clear();
        QImage sprite(w + 2 * pad, h + 2 * pad, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(makePen(penColour_, penWidth_));
        p.setBrush(brushClear_ ? QBrush(Qt::NoBrush) : QBrush(brushColour_));
        draw(p, pad, pad);
        p.end();
        bool twoLevel = true;
        for (int y = 0; y < sprite.height() && twoLevel; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(sprite.constScanLine(y));
            twoLevel = std::all_of(row, row + sprite.width(), [](QRgb px) {
                return qAlpha(px) == 0 || qAlpha(px) == 255;
            });
        }
        it = sprites.insert(key, Sprite{sprite, twoLevel});
    }
    if (it->twoLevel && writeSprite(x1 - pad, y1 - pad, it->image))
        return;
    placed().drawImage(QPoint(x1 - pad, y1 - pad), it->image);
}

bool GlyphCanvas::writeSprite(int x, int y, const QImage &sprite) {
    if (!target_)
        return false;
    if (target_->probe)
        return true;
    const QPoint at(x + target_->origin.x(), y + target_->origin.y());
    const QRect r = QRect(at, sprite.size()) & target_->clip;
    QImage &image = *target_->image;
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int row = r.top(); row <= r.bottom(); ++row) {
        const auto *from = reinterpret_cast<const QRgb *>(sprite.constScanLine(row - at.y()));
        auto *to = reinterpret_cast<QRgb *>(bits + row * stride);
        for (int col = r.left(); col <= r.right(); ++col)
            if (const QRgb px = from[col - at.x()]; qAlpha(px)) {
                to[col] = px;
                if (target_->marks && qAlpha(px) == 255)
                    target_->marks->mark(col, row);
            }
    }
    return true;
}

void GlyphCanvas::rectangle(int x1, int y1, int x2, int y2) {
    if (x2 > x1 && y2 > y1)
        drawFigure(1, x1, y1, x2, y2);
}

void GlyphCanvas::ellipse(int x1, int y1, int x2, int y2) {
    if (x2 > x1 && y2 > y1)
        drawFigure(0, x1, y1, x2, y2);
}

void GlyphCanvas::textOut(int x, int y, std::string_view latin1, bool repeats) {
    if (target_) {
        RasterText &raster = RasterText::forThisThread();
        // A width only for a text the table covers.
        if (const std::optional<int> width = raster.width(latin1)) {
            if (!brushClear_)
                fill(x, y, *width, glyphFontMetrics().height(), brushColour_);
            // What a later glyph fills whole is left out here too.
            if (!target_->probe)
                raster.draw(*target_->image, x + target_->origin.x(), y + target_->origin.y(),
                            latin1, qRgb(0, 0, 0), textClips(), repeats, target_->marks);
            return;
        }
    }
    textOut(x, y, QString::fromLatin1(latin1.data(), qsizetype(latin1.size())));
}

void GlyphCanvas::textOut(int x, int y, const QString &text) {
    if (target_) {
        RasterText &raster = RasterText::forThisThread();
        if (const std::optional<int> width = raster.width(text)) {
            if (!brushClear_)
                fill(x, y, *width, glyphFontMetrics().height(), brushColour_);
            if (!target_->probe)
                raster.draw(*target_->image, x + target_->origin.x(), y + target_->origin.y(), text,
                            qRgb(0, 0, 0), textClips(), target_->marks);
            return;
        }
    }
    const PreparedText &p = prepared(text);
    if (!brushClear_)
        placed().fillRect(QRect(x, y, p.width, glyphFontMetrics().height()), brushColour_);
    placed();
    if (!fontApplied_) {
        painter_.setFont(glyphFont());
        fontApplied_ = true;
    }
    painter_.setPen(Qt::black);
    penApplied_ = false;
    painter_.drawStaticText(QPointF(x, y), p.text);
}

QRectF GlyphCanvas::visibleArea() const {
    if (target_)
        return QRectF(target_->image->rect().translated(-target_->origin));
    const QPaintDevice *device = painter_.device();
    if (!device)
        return {};
    return painter_.worldTransform().inverted().mapRect(
        QRectF(0, 0, device->width(), device->height()));
}

int GlyphCanvas::textWidth(const QString &text) {
    return glyphFontMetrics().horizontalAdvance(text);
}

int GlyphCanvas::textHeight(const QString &) {
    // The font never changes; a label is made for each of a hundred thousand loads.
    static thread_local const int height = glyphFontMetrics().height();
    return height;
}

Glyph::Glyph(const Model &model, const DisplaySettings &settings, int tag, bool transp,
             bool draggable)
    : Tag(tag), Transp(transp), model_(&model), settings_(&settings), draggable_(draggable) {}

Glyph::~Glyph() {
    if (layer_)
        layer_->remove(this);
}

void Glyph::repaintArea(const QRectF &schemeArea) {
    if (layer_ && !schemeArea.isEmpty())
        layer_->repaint(schemeArea);
}

void Glyph::setSize(int width, int height) {
    if (width == width_ && height == height_)
        return;
    const QRectF before = schemeRect();
    width_ = width;
    height_ = height;
    if (layer_)
        layer_->glyphMoved(this);
    if (isVisible()) {
        repaintArea(before);
        repaintArea(schemeRect());
    }
}

void Glyph::setPos(qreal x, qreal y) {
    const auto whole = [](qreal v) {
        constexpr qreal kLow = qreal(std::numeric_limits<std::int32_t>::min());
        constexpr qreal kHigh = qreal(std::numeric_limits<std::int32_t>::max());
        return std::isnan(v) ? 0 : std::int32_t(std::clamp(v, kLow, kHigh));
    };
    const std::int32_t left = whole(x), top = whole(y);
    if (left == x_ && top == y_)
        return;
    const QRectF before = schemeRect();
    x_ = left;
    y_ = top;
    if (layer_)
        layer_->glyphMoved(this);
    if (isVisible()) {
        repaintArea(before);
        repaintArea(schemeRect());
    }
}

void Glyph::setVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    if (layer_)
        layer_->styleChanged(this);
    repaintArea(schemeRect());
}

void Glyph::StyleChanged() {
    if (layer_)
        layer_->styleChanged(this);
    update();
}

void Glyph::update(const QRectF &rect) {
    if (!isVisible())
        return;
    repaintArea(rect.isNull() ? schemeRect() : rect.translated(pos()) & schemeRect());
}

void Glyph::deliverMouseEvent(QGraphicsSceneMouseEvent *event) {
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        mousePressEvent(event);
        break;
    case QEvent::GraphicsSceneMouseMove:
        mouseMoveEvent(event);
        break;
    case QEvent::GraphicsSceneMouseRelease:
        mouseReleaseEvent(event);
        break;
    case QEvent::GraphicsSceneMouseDoubleClick:
        mouseDoubleClickEvent(event);
        break;
    default:
        break;
    }
}

QRectF Glyph::boundingRect() const {
    return QRectF(0, 0, width_, height_);
}

void Glyph::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
    // A glyph being dragged is hidden until it is dropped, but it stays visible to the scene so
    // that it keeps the pointer.
    if (Dragging)
        return;
    painter->setClipRect(boundingRect(), Qt::IntersectClip);
    GlyphCanvas canvas(*painter);
    paintGlyph(canvas);
}

void Glyph::paintInImage(QPainter &painter, const RasterTarget &target) {
    if (Dragging)
        return;
    GlyphCanvas canvas(painter, true, &target);
    paintGlyph(canvas);
}

bool Glyph::writableInImage(QPainter &painter, const RasterTarget &target) {
    RasterTarget probe = target;
    probe.probe = true;
    GlyphCanvas canvas(painter, true, &probe);
    paintGlyph(canvas);
    return !canvas.needsPainter();
}

QPoint Glyph::pointInGlyph(const QGraphicsSceneMouseEvent *event) const {
    // Measured from the scene position: the item's own mapping is refreshed only when the event
    // loop runs, and a drag may deliver several moves before that.
    return QPoint(int(std::floor(event->scenePos().x())) - Left(),
                  int(std::floor(event->scenePos().y())) - Top());
}

void Glyph::paintInLayer(QPainter &painter, const QRectF &outerClip, bool hasOuterClip) {
    if (Dragging)
        return;
    QRectF clip = boundingRect();
    if (hasOuterClip)
        clip &= outerClip.translated(-pos());
    painter.setClipRect(clip, Qt::ReplaceClip);
    GlyphCanvas canvas(painter, true);
    paintGlyph(canvas);
}

void Glyph::mousePressEvent(QGraphicsSceneMouseEvent *event) {
    // Accepting the press also for a glyph that cannot be dragged keeps the glyphs beneath it
    // from taking the drag: a press belongs to the topmost glyph under the pointer.
    event->accept();
    if (!draggable_)
        return;
    const QPoint at = pointInGlyph(event);
    GrabX = at.x();
    GrabY = at.y();
    Dragging = true;
    StartLeft = Left();
    StartTop = Top();
    update();
}

void Glyph::mouseMoveEvent(QGraphicsSceneMouseEvent *event) {
    if (!Dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = pointInGlyph(event);
    setPos(Left() + at.x() - GrabX, Top() + at.y() - GrabY);
}

// As a scene item's: a second press.
void Glyph::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) {
    mousePressEvent(event);
}

void Glyph::mouseReleaseEvent(QGraphicsSceneMouseEvent *) {
    if (!Dragging)
        return;
    smsX += Left() - StartLeft;
    smsY += Top() - StartTop;
    Dragging = false;
    update();
}

} // namespace strovik
