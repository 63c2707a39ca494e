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
        // A cosmetic one-pixel pen with flat caps leaves out the end pixel of every line.
        QPen pen(penColour_, 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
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
    if (x != penX_ || y != penY_) {
        painter_.drawLine(penX_, penY_, x, y);
    }
    penX_ = x;
    penY_ = y;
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

void Glyph::mousePressEvent(QGraphicsSceneMouseEvent *event) {
    // Accepting the press also for a glyph that cannot be dragged keeps the glyphs beneath it
    // from taking the drag: a press belongs to the topmost glyph under the pointer.
    event->accept();
    if (!draggable_)
        return;
    GrabX = std::int32_t(std::floor(event->pos().x()));
    GrabY = std::int32_t(std::floor(event->pos().y()));
    Dragging = true;
    StartLeft = Left();
    StartTop = Top();
    update();
}

void Glyph::mouseMoveEvent(QGraphicsSceneMouseEvent *event) {
    if (!Dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const int x = int(std::floor(event->pos().x()));
    const int y = int(std::floor(event->pos().y()));
    setPos(Left() + x - GrabX, Top() + y - GrabY);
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
