#include "app/drawingsurface.h"

#include <QPainter>
#include <QScrollBar>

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
    scene()->setSceneRect(0, 0, horizontal, vertical);
    keepScrollStep();
}

int DrawingSurface::horizontalRange() const { return int(scene()->sceneRect().width()); }
int DrawingSurface::verticalRange() const { return int(scene()->sceneRect().height()); }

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
    if (!wipePending_) {
        QGraphicsView::paintEvent(event);
        return;
    }
    wipePending_ = false;
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
}

} // namespace strovik
