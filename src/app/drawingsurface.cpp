#include "app/drawingsurface.h"

#include "scheme/schemetiles.h"

#include <QPaintEvent>
#include <QPainter>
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

DrawingSurface::~DrawingSurface() = default;

void DrawingSurface::cacheLayers(SchemeLayers *layers) {
    tiles_.reset();
    if (layers)
        tiles_ = std::make_unique<SchemeTiles>(*layers);
    viewport()->update();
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
    viewport()->render(target);
    wipePending_ = wipe;
}

void DrawingSurface::paintEvent(QPaintEvent *event) {
    if (wipePending_) {
        wipePending_ = false;
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), Qt::white);
        return;
    }
    // The tiles hold scheme pixels one to one; any other mapping paints the scene itself.
    const QPointF origin = mapToScene(QPoint(0, 0));
    if (!tiles_ || !tiles_->standsForScene() || !transform().isIdentity() || origin != origin.toPoint() ||
        viewport()->devicePixelRatio() != 1) {
        QGraphicsView::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    for (const QRect &rect : event->region())
        tiles_->paint(painter, rect.translated(origin.toPoint()), rect.topLeft());
}

} // namespace strovik
