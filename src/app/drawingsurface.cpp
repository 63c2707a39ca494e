#include "app/drawingsurface.h"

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
    horizontalScrollBar()->setSingleStep(10);
    verticalScrollBar()->setSingleStep(10);
}

void DrawingSurface::setRanges(int horizontal, int vertical) {
    horizontalRange_ = horizontal;
    verticalRange_ = vertical;
    // A scene rect without area would make the scene fall back to the extent of its items, which
    // for the glyph layers is 2^31 pixels: a range below one pixel scrolls as one pixel does.
    scene()->setSceneRect(0, 0, std::max(horizontal, 1), std::max(vertical, 1));
    horizontalScrollBar()->setSingleStep(10);
    verticalScrollBar()->setSingleStep(10);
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
    if (!wipePending_) {
        QGraphicsView::paintEvent(event);
        return;
    }
    wipePending_ = false;
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), Qt::white);
}

} // namespace strovik
