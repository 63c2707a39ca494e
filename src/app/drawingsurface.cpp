#include "app/drawingsurface.h"

#include "scheme/layers.h"
#include "scheme/schemeraster.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>

#include <algorithm>

namespace strovik {

DrawingSurface::DrawingSurface(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent) {
    setObjectName(QStringLiteral("DrawingSurface"));
    setFrameShape(QFrame::NoFrame);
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
    cacheLayers(nullptr);
}

void DrawingSurface::cacheLayers(SchemeLayers *layers) {
    if (layers_) {
        layers_->setListener({});
        layers_->setDragListener({});
    }
    raster_.reset();
    layers_ = layers;
    if (layers) {
        raster_ = std::make_unique<SchemeRaster>(*layers);
        layers->setListener({[this](int kind, const QRectF &area) {
                                 raster_->changed(kind, area);
                                 repaintSchemeArea(area);
                             },
                             [this](int) {
                                 raster_->shownChanged();
                                 viewport()->update();
                             }});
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
    const QRect inView = viewportTransform().mapRect(area).toAlignedRect().adjusted(-1, -1, 1, 1) &
                         viewport()->rect();
    if (inView.isEmpty())
        return;
    constexpr int kMaxRequests = 64;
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

void DrawingSurface::wipeOnce() {
    wipePending_ = true;
    viewport()->update();
}

void DrawingSurface::renderVisible(QPaintDevice *target) {
    const bool wipe = wipePending_;
    wipePending_ = false;
    rendering_ = true;
    viewport()->render(target);
    rendering_ = false;
    wipePending_ = wipe;
}

bool DrawingSurface::rasterStandsForView() const {
    const QPointF origin = mapToScene(QPoint(0, 0));
    return raster_ && layers_->holdEverySceneItem() && transform().isIdentity() &&
           origin == origin.toPoint();
}

void DrawingSurface::paintEvent(QPaintEvent *event) {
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
        QPainter painter(viewport());
        paintDragOutline(painter);
        return;
    }
    const QPoint origin = mapToScene(QPoint(0, 0)).toPoint();
    const QRect view(origin, viewport()->size());
    QPainter painter(viewport());
    // The device painted on: the screen's, or an image the viewport is rendered into.
    const QPaintEngine *engine = painter.paintEngine();
    const qreal ratio =
        (engine && engine->paintDevice() ? engine->paintDevice() : viewport())->devicePixelRatioF();
    for (const QRect &rect : event->region())
        raster_->paint(painter, view, rect.translated(origin), rect.topLeft(), ratio);
    paintDragOutline(painter);
}

void DrawingSurface::paintDragOutline(QPainter &painter) const {
    if (rendering_ || !layers_ || layers_->dragOutline().isEmpty())
        return;
    // The glyph's rectangle, its last row and column inside it as a glyph's frame is drawn.
    const QRectF outline = viewportTransform().mapRect(layers_->dragOutline());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.drawRect(outline.adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace strovik
