/*
 * Shows the scheme in a scrolling view, painting from cached pictures where they match the view
 * pixel for pixel and through QGraphicsView otherwise. A change reported by the layers marks the
 * raster stale and requests a viewport update, which paintEvent later serves. Mouse buttons other
 * than the middle one are offered to an active editor first, while the middle button pans. Ctrl
 * with the wheel and pinches only emit zoomRequested, so whoever receives the signal does the
 * scaling. The wipe and rendering flags steer what a paint draws.
 */
#include "windows/drawingsurface.h"

#include "scheme/layers.h"
#include "scheme/schemeraster.h"
#include "windows/schemeeditor.h"

#include <QNativeGestureEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace strovik {

DrawingSurface::DrawingSurface(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent) {
    setObjectName(QStringLiteral("DrawingSurface"));
    setFrameShape(QFrame::NoFrame);
    // A scene smaller than the viewport sits in its top-left corner instead of being centred,
    // which is the QGraphicsView default.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(Qt::white);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // Files dropped on the surface go to the main window, which opens them.
    setAcceptDrops(false);
    keepScrollStep();
}

DrawingSurface::~DrawingSurface() {
    // The callbacks given to the layers capture this surface, so they must be taken back before it
    // is gone.
    cacheLayers(nullptr);
}

void DrawingSurface::cacheLayers(SchemeLayers *layers) {
    // The old layers lose their callbacks before the raster is dropped, because the callbacks use
    // raster_ without checking it.
    if (layers_) {
        layers_->setListener({});
        layers_->setDragListener({});
    }
    raster_.reset();
    layers_ = layers;
    if (layers) {
        // The raster must exist before the listener is set, for the same reason.
        raster_ = std::make_unique<SchemeRaster>(*layers);
        layers->setListener({[this](int kind, const QRectF &area) {
                                 raster_->changed(kind, area);
                                 repaintSchemeArea(area);
                             },
                             [this](int) {
                                 // What is shown has changed as a whole, so the entire viewport is
                                 // repainted whatever the index passed.
                                 raster_->shownChanged();
                                 viewport()->update();
                             }});
        // The drag outline is painted over the pictures and is not part of them, so the raster
        // stays valid; only the places the outline left and reached need repainting.
        layers->setDragListener([this](const QRectF &before, const QRectF &after) {
            repaintSchemeArea(before);
            repaintSchemeArea(after);
        });
    }
    viewport()->update();
}

void DrawingSurface::repaintSchemeArea(const QRectF &area) {
    if (wholeViewRequested_ || area.isEmpty())
        return;
    // The rectangle is rounded outwards, widened by one pixel and clipped to the viewport. In an
    // unscrolled view, a span from 10.2 to 20.6 becomes 10 to 21 and then 9 to 22.
    const QRect inView = viewportTransform().mapRect(area).toAlignedRect().adjusted(-1, -1, 1, 1) &
                         viewport()->rect();
    if (inView.isEmpty())
        return;
    constexpr int kMaxRequests = 64;
    // The first 64 requests go out singly and the 65th asks for the whole viewport; further ones
    // return at the top until a screen repaint resets both fields.
    if (++requestsSincePaint_ > kMaxRequests) {
        wholeViewRequested_ = true;
        viewport()->update();
        return;
    }
    viewport()->update(inView);
}

// QGraphicsView sets the arrow-key step to a twentieth of the viewport whenever it recomputes its
// scroll ranges (a resize, a show, a new scene rect); the surface scrolls 10 pixels a step.
void DrawingSurface::keepScrollStep() {
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
}

void DrawingSurface::resizeEvent(QResizeEvent *event) {
    QGraphicsView::resizeEvent(event);
    keepScrollStep();
}

void DrawingSurface::showEvent(QShowEvent *event) {
    QGraphicsView::showEvent(event);
    keepScrollStep();
}

void DrawingSurface::setRanges(int horizontal, int vertical) {
    horizontalRange_ = horizontal;
    verticalRange_ = vertical;
    // A scene rect without area would make the scene fall back to the extent of its items, which
    // for the glyph layers is 2^31 pixels: a range below one pixel scrolls as one pixel does.
    scene()->setSceneRect(0, 0, std::max(horizontal, 1), std::max(vertical, 1));
    keepScrollStep();
}

void DrawingSurface::setSceneArea(const QRect &area) {
    scene()->setSceneRect(area.isEmpty() ? QRect(0, 0, 1, 1) : area);
    keepScrollStep();
}

void DrawingSurface::bringTo(const QPointF &schemePoint, const QPoint &viewportPoint) {
    const QPointF now = viewportTransform().map(schemePoint);
    // The scroll bar takes up the difference: a point now at x 300 and wanted at 100 raises the
    // value by 200. The bar clamps the value to its range, so the point may stop short.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                    qRound(now.x() - viewportPoint.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                  qRound(now.y() - viewportPoint.y()));
}

void DrawingSurface::scrollToCorner(const QPoint &schemePoint) {
    bringTo(schemePoint, QPoint(0, 0));
}

void DrawingSurface::wheelEvent(QWheelEvent *event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    event->accept();
    // A notch is 120 eighths of a degree; a touchpad sends them in smaller parts, which gather
    // into whole steps, so that each step is one scale change.
    wheelTurn_ += event->angleDelta().y();
    // Division truncates towards zero, so both directions behave alike: turns of 50, 50 and 50
    // give one step and leave 30, and a turn of -150 gives -1 and leaves -30.
    const int steps = wheelTurn_ / 120;
    if (steps == 0)
        return;
    wheelTurn_ -= steps * 120;
    // Negative steps give a factor below one, for example 0.8 for a single step back.
    emit zoomRequested(std::pow(kZoomStep, steps), event->position().toPoint());
}

bool DrawingSurface::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Each gesture event carries a relative change, so the changes multiply. A gathered
            // scale of 1.3 holds one step of 1.25 and leaves 1.04 for the next events.
            pinchScale_ *= 1 + gesture->value();
            const int steps = int(std::log(pinchScale_) / std::log(kZoomStep));
            if (steps != 0) {
                pinchScale_ /= std::pow(kZoomStep, steps);
                emit zoomRequested(std::pow(kZoomStep, steps), gesture->position().toPoint());
            }
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void DrawingSurface::mousePressEvent(QMouseEvent *event) {
    // A press the editor declines falls through to the view's own handling.
    if (event->button() != Qt::MiddleButton && editor_ && editor_->active() &&
        editor_->mousePress(event)) {
        event->accept();
        return;
    }
    if (event->button() != Qt::MiddleButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    panFrom_ = event->position().toPoint();
    viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void DrawingSurface::mouseMoveEvent(QMouseEvent *event) {
    // While a pan is under way the editor gets no moves, so the two cannot act on the same drag.
    if (!panFrom_ && editor_ && editor_->active() && editor_->mouseMove(event)) {
        event->accept();
        return;
    }
    if (!panFrom_) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPoint to = event->position().toPoint();
    // Moving the pointer 15 pixels to the right lowers the value by 15, so the scheme follows the
    // pointer. The start point then advances, and each event scrolls only by its own distance.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (to.x() - panFrom_->x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - (to.y() - panFrom_->y()));
    panFrom_ = to;
    event->accept();
}

void DrawingSurface::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::MiddleButton && editor_ && editor_->active() &&
        editor_->mouseRelease(event)) {
        event->accept();
        return;
    }
    // Releasing another button during a pan does not end it; only the middle button clears
    // panFrom_ and the cursor.
    if (!panFrom_ || event->button() != Qt::MiddleButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    panFrom_.reset();
    viewport()->unsetCursor();
    event->accept();
}

void DrawingSurface::wipeOnce() {
    wipePending_ = true;
    viewport()->update();
}

void DrawingSurface::renderVisible(QPaintDevice *target) {
    // The render call runs paintEvent before it returns, and a pending wipe would make it paint
    // plain white and use up the flag. The wipe is therefore set aside and put back for the
    // screen.
    const bool wipe = wipePending_;
    wipePending_ = false;
    rendering_ = true;
    viewport()->render(target);
    rendering_ = false;
    wipePending_ = wipe;
}

bool DrawingSurface::rasterStandsForView() const {
    const QPointF origin = mapToScene(QPoint(0, 0));
    // cacheLayers sets the raster and the layers together, so a raster implies that layers_ is not
    // null. The origin must be a whole pixel, or the pictures would be shifted by a fraction.
    return raster_ && layers_->holdEverySceneItem() && transform().isIdentity() &&
           origin == origin.toPoint();
}

void DrawingSurface::paintEvent(QPaintEvent *event) {
    // Painting into another device leaves the counters alone, since the screen's requests are
    // still waiting.
    if (!rendering_) {
        requestsSincePaint_ = 0;
        wholeViewRequested_ = false;
    }
    if (wipePending_) {
        wipePending_ = false;
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), Qt::white);
        return;
    }
    if (!rasterStandsForView()) {
        QGraphicsView::paintEvent(event);
        // This painter is opened only after the base class has finished, as a device can have one
        // active painter at a time; the outline and the editor's overlay then lie on top.
        QPainter painter(viewport());
        paintDragOutline(painter);
        if (editor_ && !rendering_)
            editor_->paintOverlay(painter);
        return;
    }
    const QPoint origin = mapToScene(QPoint(0, 0)).toPoint();
    const QRect view(origin, viewport()->size());
    QPainter painter(viewport());
    // The device painted on: the screen's, or an image the viewport is rendered into.
    const QPaintEngine *engine = painter.paintEngine();
    const qreal ratio =
        (engine && engine->paintDevice() ? engine->paintDevice() : viewport())->devicePixelRatioF();
    // Only the exposed rectangles are painted. With the origin at (200, 100), a viewport rectangle
    // at (10, 20) takes its picture from scheme point (210, 120).
    for (const QRect &rect : event->region())
        raster_->paint(painter, view, rect.translated(origin), rect.topLeft(), ratio);
    paintDragOutline(painter);
    if (editor_ && !rendering_)
        editor_->paintOverlay(painter);
}

void DrawingSurface::paintDragOutline(QPainter &painter) const {
    if (rendering_ || !layers_ || layers_->dragOutline().isEmpty())
        return;
    // The glyph's rectangle, its last row and column inside it as a glyph's frame is drawn.
    const QRectF outline = viewportTransform().mapRect(layers_->dragOutline());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // A pen of width 0 is cosmetic and stays one pixel wide under any transform.
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    // Such a pen draws one pixel beyond the given width and height, so an outline 40 pixels wide
    // is drawn with 39.
    painter.drawRect(outline.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace strovik
