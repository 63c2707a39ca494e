#include "scheme/glyph.h"

#include "scheme/glyphheap.h"
#include "scheme/glyphlayeritem.h"
#include "scheme/glyphpicture.h"
#include "scheme/textwidths.h"

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <limits>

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
    int ratio; // device pixels to a scheme pixel
    bool operator==(const FigureKey &o) const {
        return kind == o.kind && width == o.width && height == o.height && pen == o.pen &&
               penWidth == o.penWidth && brush == o.brush && clear == o.clear && ratio == o.ratio;
    }
};

size_t qHash(const FigureKey &k, size_t seed = 0) {
    return qHashMulti(seed, k.kind, k.width, k.height, k.pen, k.penWidth, k.brush, k.clear,
                      k.ratio);
}

// Sprites larger than this are drawn directly; they are rare and would cost memory.
constexpr int kMaxSpriteSide = 256;
constexpr qsizetype kMaxSprites = 256;
constexpr qsizetype kMaxTexts = 1 << 17;

struct PreparedText {
    QStaticText text;
    int width = 0;
};

QHash<FigureKey, LaidPicture> &figureSprites() {
    static thread_local QHash<FigureKey, LaidPicture> sprites;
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

} // namespace

GlyphCanvas::GlyphCanvas(QPainter &painter, bool fontSet)
    : painter_(painter), penColour_(Qt::black), brushColour_(Qt::white), fontApplied_(fontSet) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

namespace {
// The painter of a recording canvas, which never draws.
QPainter &idlePainter() {
    static thread_local QPainter idle;
    return idle;
}
} // namespace

GlyphCanvas::GlyphCanvas(GlyphRecording &recording)
    : painter_(idlePainter()), recording_(&recording), penColour_(Qt::black),
      brushColour_(Qt::white), fontApplied_(true) {}

void GlyphCanvas::setPen(const QColor &colour, int width) {
    if (recording_)
        return recording_->setPen(colour, width);
    penColour_ = colour;
    penWidth_ = width;
    penApplied_ = false;
}

void GlyphCanvas::setBrush(const QColor &colour) {
    if (recording_)
        return recording_->setBrush(colour);
    brushColour_ = colour;
    brushClear_ = false;
    brushApplied_ = false;
}

void GlyphCanvas::setBrushClear() {
    if (recording_)
        return recording_->setBrushClear();
    brushClear_ = true;
    brushApplied_ = false;
}

void GlyphCanvas::applyPen() {
    if (penApplied_)
        return;
    painter_.setPen(makePen(penColour_, penWidth_));
    penApplied_ = true;
}

void GlyphCanvas::applyBrush() {
    if (brushApplied_)
        return;
    painter_.setBrush(brushClear_ ? QBrush(Qt::NoBrush) : QBrush(brushColour_));
    brushApplied_ = true;
}

void GlyphCanvas::moveTo(int x, int y) {
    if (recording_)
        return recording_->moveTo(x, y);
    penX_ = x;
    penY_ = y;
}

void GlyphCanvas::lineTo(int x, int y) {
    if (recording_)
        return recording_->lineTo(x, y);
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
    } else if (x != penX_ || y != penY_) {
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
    applyPen();
    painter_.drawLine(x0, y0, x0 + last.x(), y0 + last.y());
}

QPoint GlyphCanvas::devicePoint(int x, int y) const {
    const QTransform &t = painter_.worldTransform();
    return QPoint(int(t.dx()) + x, int(t.dy()) + y) * directRatio_;
}

void GlyphCanvas::fill(int x, int y, int width, int height, const QColor &colour) {
    // An opaque colour replaces the device pixels a whole-pixel rectangle covers, as Qt's fill
    // does, so straight onto the image it is written as it is.
    if (directRatio_ && colour.alpha() == 255 && width > 0 && height > 0) {
        auto *image = static_cast<QImage *>(painter_.device());
        const QRect device = QRect(devicePoint(x, y), QSize(width, height) * directRatio_) &
                             directClip_ & image->rect();
        if (device.isEmpty())
            return;
        const QRgb pixel = colour.rgba();
        uchar *const bits = image->bits();
        const qsizetype line = image->bytesPerLine();
        for (int row = device.top(); row <= device.bottom(); ++row) {
            auto *target = reinterpret_cast<QRgb *>(bits + std::ptrdiff_t(row) * line);
            std::fill(target + device.left(), target + device.right() + 1, pixel);
        }
        return;
    }
    painter_.fillRect(QRect(x, y, width, height), colour);
}

void GlyphCanvas::line(int x1, int y1, int x2, int y2) {
    moveTo(x1, y1);
    lineTo(x2, y2);
}

void GlyphCanvas::fillRect(int x1, int y1, int x2, int y2, const QColor &colour) {
    if (recording_)
        return recording_->fillRect(x1, y1, x2, y2, colour);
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
    const int ratio = pictureRatio(painter_);
    if (w > kMaxSpriteSide || h > kMaxSpriteSide || ratio == 0) {
        applyPen();
        applyBrush();
        draw(painter_, x1, y1);
        return;
    }
    const FigureKey key{kind,        w,    h, penColour_.rgba(), penWidth_, brushColour_.rgba(),
                        brushClear_, ratio};
    QHash<FigureKey, LaidPicture> &sprites = figureSprites();
    auto it = sprites.constFind(key);
    const int pad = std::max(penWidth_, 1) + 1;
    if (it == sprites.constEnd()) {
        if (sprites.size() >= kMaxSprites)
            sprites.clear();
        QImage sprite(QSize(w + 2 * pad, h + 2 * pad) * ratio, QImage::Format_ARGB32_Premultiplied);
        sprite.setDevicePixelRatio(ratio);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(makePen(penColour_, penWidth_));
        p.setBrush(brushClear_ ? QBrush(Qt::NoBrush) : QBrush(brushColour_));
        draw(p, pad, pad);
        p.end();
        it = sprites.insert(key, LaidPicture(std::move(sprite)));
    }
    if (directRatio_) {
        it->layOver(*static_cast<QImage *>(painter_.device()), devicePoint(x1 - pad, y1 - pad),
                    directClip_);
        return;
    }
    painter_.drawImage(QPoint(x1 - pad, y1 - pad), it->image());
}

void GlyphCanvas::rectangle(int x1, int y1, int x2, int y2) {
    if (recording_)
        return recording_->figure(1, x1, y1, x2, y2);
    if (x2 > x1 && y2 > y1)
        drawFigure(1, x1, y1, x2, y2);
}

void GlyphCanvas::ellipse(int x1, int y1, int x2, int y2) {
    if (recording_)
        return recording_->figure(0, x1, y1, x2, y2);
    if (x2 > x1 && y2 > y1)
        drawFigure(0, x1, y1, x2, y2);
}

void GlyphCanvas::textOut(int x, int y, std::string_view latin1, bool repeats) {
    // A number is drawn from the table of its characters' glyphs, without a layout of its own,
    // into pixels: a vector file keeps a text as text.
    if (!recording_ && !repeats && painter_.paintEngine() &&
        painter_.paintEngine()->type() == QPaintEngine::Raster) {
        const TextWidths &table = TextWidths::forThisThread();
        if (const std::optional<int> width = table.width(latin1)) {
            if (!brushClear_)
                fill(x, y, *width, textHeight(QString()), brushColour_);
            if (directRatio_) {
                if (table.lay(*static_cast<QImage *>(painter_.device()), directRatio_,
                              devicePoint(x, y), directClip_, latin1))
                    return;
            }
            applyTextPen();
            table.draw(painter_, QPointF(x, y), latin1);
            return;
        }
    }
    textOut(x, y, QString::fromLatin1(latin1.data(), qsizetype(latin1.size())), repeats);
}

void GlyphCanvas::applyTextPen() {
    if (!fontApplied_) {
        painter_.setFont(glyphFont());
        fontApplied_ = true;
    }
    // One pen shared by every text: a pen made anew allocates.
    static thread_local const QPen textPen(Qt::black);
    painter_.setPen(textPen);
    penApplied_ = false;
}

void GlyphCanvas::textOut(int x, int y, const QString &text, bool repeats) {
    if (recording_)
        return recording_->textOut(x, y, text, repeats);
    const PreparedText &p = prepared(text);
    if (!brushClear_)
        painter_.fillRect(QRect(x, y, p.width, glyphFontMetrics().height()), brushColour_);
    if (const int ratio = pictureRatio(painter_); repeats && ratio) {
        // Drawn once over transparency and copied: laying that over what lies beneath gives the
        // pixels of drawing the text there, as Qt blends a coverage the same way onto both.
        constexpr int kPad = 4;
        constexpr qsizetype kMaxTextSprites = 2048;
        static thread_local QHash<QString, QImage> sprites;
        const QString key = QString::number(ratio) + QLatin1Char(' ') + text;
        auto it = sprites.constFind(key);
        if (it == sprites.constEnd()) {
            if (sprites.size() >= kMaxTextSprites)
                sprites.clear();
            QImage sprite(QSize(p.width + 2 * kPad, glyphFontMetrics().height() + 2 * kPad) * ratio,
                          QImage::Format_ARGB32_Premultiplied);
            sprite.setDevicePixelRatio(ratio);
            sprite.fill(Qt::transparent);
            QPainter painter(&sprite);
            painter.setFont(glyphFont());
            painter.setPen(Qt::black);
            painter.drawStaticText(QPointF(kPad, kPad), p.text);
            painter.end();
            it = sprites.insert(key, sprite);
        }
        painter_.drawImage(QPoint(x - kPad, y - kPad), *it);
        return;
    }
    applyTextPen();
    painter_.drawStaticText(QPointF(x, y), p.text);
}

QRectF GlyphCanvas::visibleArea() const {
    // A picture holds the whole glyph, whatever part of it a device shows.
    if (recording_)
        return recording_->area();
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

void *Glyph::operator new(std::size_t size) {
    return glyphheap::allocate(size);
}

void Glyph::operator delete(void *glyph, std::size_t size) {
    glyphheap::release(glyph, size);
}

Glyph::Glyph(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
             int tag, bool transp, bool draggable)
    : Tag(tag), Transp(transp), model_(&model), mapping_(&mapping), settings_(&settings),
      draggable_(draggable) {}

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
    if (visible_) {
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
    if (visible_) {
        repaintArea(before);
        repaintArea(schemeRect());
    }
}

bool Glyph::isVisible() const {
    return visible_ && (!layer_ || layer_->shown());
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
    if (!visible_)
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
    if (looksRepeat() &&
        paintGlyphPicture(*painter, width_, height_, [this](GlyphCanvas &canvas) { draw(canvas); }))
        return;
    GlyphCanvas canvas(*painter);
    draw(canvas);
}

void Glyph::draw(GlyphCanvas &canvas) {
    if (const std::optional<Background> b = background())
        canvas.fillRect(b->rect.left(), b->rect.top(), b->rect.left() + b->rect.width(),
                        b->rect.top() + b->rect.height(), QColor::fromRgb(b->colour));
    paintGlyph(canvas);
}

QPoint Glyph::pointInGlyph(const QGraphicsSceneMouseEvent *event) const {
    // Measured from the scene position: the item's own mapping is refreshed only when the event
    // loop runs, and a drag may deliver several moves before that.
    return QPoint(int(std::floor(event->scenePos().x())) - Left(),
                  int(std::floor(event->scenePos().y())) - Top());
}

void Glyph::paintInLayer(QPainter &painter, const QRectF &outerClip, bool hasOuterClip,
                         bool direct) {
    if (Dragging)
        return;
    QRectF clip = boundingRect();
    if (hasOuterClip)
        clip &= outerClip.translated(-pos());
    const auto record = [this](GlyphCanvas &canvas) { draw(canvas); };
    if (looksRepeat() && direct && paintGlyphPicture(painter, width_, height_, record, &clip))
        return;
    painter.setClipRect(clip, Qt::ReplaceClip);
    if (looksRepeat() && !direct && paintGlyphPicture(painter, width_, height_, record))
        return;
    GlyphCanvas canvas(painter, true);
    if (const int ratio = direct ? pictureRatio(painter) : 0) {
        const QTransform &t = painter.worldTransform();
        canvas.setDirect(
            ratio, QRectF((clip.topLeft() + QPointF(t.dx(), t.dy())) * ratio, clip.size() * ratio)
                       .toAlignedRect());
    }
    draw(canvas);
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
