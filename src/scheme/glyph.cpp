#include "scheme/glyph.h"

#include <QFont>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

namespace strovik {

const QFont &glyphFont() {
    static const QFont font = [] {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setStyleHint(QFont::SansSerif);
        f.setPixelSize(11);
        return f;
    }();
    return font;
}

const QFontMetrics &glyphFontMetrics() {
    static const QFontMetrics metrics(glyphFont());
    return metrics;
}

GlyphCanvas::GlyphCanvas(QPainter &painter)
    : painter_(painter), penColour_(Qt::black), brushColour_(Qt::white) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setFont(glyphFont());
    applyPen();
    applyBrush();
}

void GlyphCanvas::setPen(const QColor &colour, int width) {
    penColour_ = colour;
    penWidth_ = width;
    applyPen();
}

void GlyphCanvas::setBrush(const QColor &colour) {
    brushColour_ = colour;
    brushClear_ = false;
    applyBrush();
}

void GlyphCanvas::setBrushClear() {
    brushClear_ = true;
    applyBrush();
}

void GlyphCanvas::applyPen() {
    if (penWidth_ <= 1) {
        // Square caps make Qt's one-pixel lines cover both end points; lineTo shortens each line
        // by its last pixel itself, as Qt drops a different end depending on the direction.
        QPen pen(penColour_, 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        pen.setCosmetic(true);
        painter_.setPen(pen);
    } else {
        // Wide pens have round ends and joins, so a thick bar ends in a rounded cap.
        painter_.setPen(QPen(penColour_, penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}

void GlyphCanvas::applyBrush() {
    painter_.setBrush(brushClear_ ? QBrush(Qt::NoBrush) : QBrush(brushColour_));
}

void GlyphCanvas::moveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void GlyphCanvas::lineTo(int x, int y) {
    if (penWidth_ <= 1)
        thinLine(penX_, penY_, x, y);
    else if (x != penX_ || y != penY_)
        painter_.drawLine(penX_, penY_, x, y);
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
        painter_.fillRect(QRect(from, y0, int(steps), 1), penColour_);
        return;
    }
    if (dx == 0) {
        const int from = dy > 0 ? y0 : y1 + 1;
        painter_.fillRect(QRect(x0, from, 1, int(steps)), penColour_);
        return;
    }
    // The last pixel covered is the one a step before (x1, y1) along the longer axis.
    const auto before = [steps](int start, qint64 delta) {
        const long double t = (long double)(delta) * (steps - 1) / steps;
        return int(start + std::llround(t));
    };
    painter_.drawLine(x0, y0, before(x0, dx), before(y0, dy));
}

void GlyphCanvas::line(int x1, int y1, int x2, int y2) {
    moveTo(x1, y1);
    lineTo(x2, y2);
}

void GlyphCanvas::fillRect(int x1, int y1, int x2, int y2, const QColor &colour) {
    if (x2 > x1 && y2 > y1)
        painter_.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), colour);
}

void GlyphCanvas::rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1)
        return;
    if (penWidth_ <= 1) {
        // The outline covers x1 .. x2 - 1; a one-pixel QRect outline is one pixel wider than its
        // width, hence the - 1.
        painter_.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    } else {
        painter_.drawRect(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1));
    }
}

void GlyphCanvas::ellipse(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1)
        return;
    if (penWidth_ <= 1)
        painter_.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    else
        painter_.drawEllipse(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1));
}

void GlyphCanvas::textOut(int x, int y, const QString &text) {
    const QFontMetrics &metrics = glyphFontMetrics();
    if (!brushClear_)
        painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                          brushColour_);
    const QPen saved = painter_.pen();
    painter_.setPen(Qt::black);
    painter_.drawText(QPoint(x, y + metrics.ascent()), text);
    painter_.setPen(saved);
}

QRectF GlyphCanvas::visibleArea() const {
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
    return glyphFontMetrics().height();
}

Glyph::Glyph(const Model &model, const DisplaySettings &settings, int tag, bool transp,
             bool draggable)
    : Tag(tag), Transp(transp), model_(&model), settings_(&settings), draggable_(draggable) {
    setAcceptedMouseButtons(Qt::AllButtons);
}

Glyph::~Glyph() = default;

void Glyph::setSize(int width, int height) {
    if (width == width_ && height == height_)
        return;
    prepareGeometryChange();
    width_ = width;
    height_ = height;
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

QPoint Glyph::pointInGlyph(const QGraphicsSceneMouseEvent *event) const {
    // Measured from the scene position: the item's own mapping is refreshed only when the event
    // loop runs, and a drag may deliver several moves before that.
    return QPoint(int(std::floor(event->scenePos().x())) - Left(),
                  int(std::floor(event->scenePos().y())) - Top());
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

void Glyph::mouseReleaseEvent(QGraphicsSceneMouseEvent *) {
    if (!Dragging)
        return;
    smsX += Left() - StartLeft;
    smsY += Top() - StartTop;
    Dragging = false;
    update();
}

} // namespace strovik
