#include "app/drawingsurface.h"

#include "scheme/layers.h"
#include "scheme/schemetiles.h"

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
    paintAheadTimer_.setSingleShot(true);
    connect(&paintAheadTimer_, &QTimer::timeout, this, &DrawingSurface::paintAhead);
}

DrawingSurface::~DrawingSurface() {
    cacheLayers(nullptr);
}

void DrawingSurface::cacheLayers(SchemeLayers *layers) {
    paintAheadTimer_.stop();
    if (layers_) {
        layers_->setAreaListener({});
        layers_->setDragListener({});
    }
    tiles_.reset();
    layers_ = layers;
    if (layers) {
        tiles_ = std::make_unique<SchemeTiles>(*layers);
        tiles_->keepOpaqueMarks(keepOpaqueMarks_);
        layers->setAreaListener([this](const QRectF &area) { schemeAreaChanged(area); });
        layers->setDragListener([this](const QRectF &before, const QRectF &after) {
            repaintSchemeArea(before);
            repaintSchemeArea(after);
        });
    }
    viewport()->update();
}

void DrawingSurface::schemeAreaChanged(const QRectF &area) {
    if (tiles_)
        tiles_->invalidate(area);
    repaintSchemeArea(area);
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

void DrawingSurface::keepOpaqueMarks(bool keep) {
    keepOpaqueMarks_ = keep;
    if (tiles_) {
        tiles_->keepOpaqueMarks(keep);
        viewport()->update();
    }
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

bool DrawingSurface::tilesStandForView() const {
    // The tiles hold scheme pixels one to one; any other mapping paints the scene itself.
    const QPointF origin = mapToScene(QPoint(0, 0));
    return tiles_ && tiles_->standsForScene() && transform().isIdentity() &&
           origin == origin.toPoint() && viewport()->devicePixelRatio() == 1;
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
    if (!tilesStandForView()) {
        QGraphicsView::paintEvent(event);
        QPainter painter(viewport());
        paintDragOutline(painter);
        return;
    }
    const QPoint origin = mapToScene(QPoint(0, 0)).toPoint();
    // All that is stale in the exposed area is painted in one pass before the copies.
    tiles_->freshen(event->region().boundingRect().translated(origin));
    QPainter painter(viewport());
    for (const QRect &rect : event->region())
        tiles_->paint(painter, rect.translated(origin), rect.topLeft());
    paintDragOutline(painter);
    if (!paintAheadTimer_.isActive())
        paintAheadTimer_.start(0);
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

void DrawingSurface::paintAhead() {
    if (!tilesStandForView() || wipePending_)
        return;
    const QRect view(mapToScene(QPoint(0, 0)).toPoint(), viewport()->size());
    // While the check boxes are at hand (the settings window is open), the pictures the next
    // click starts from come first: a step takes at most a few hundredths of a second on the
    // densest scheme, so a click that comes meanwhile waits little.
    if (keepOpaqueMarks_ && repairing_ && tiles_->repairStep(view)) {
        paintAheadTimer_.start(0);
        return;
    }
    // The view and one tile around it, as far as the scroll range reaches.
    constexpr int kRing = SchemeTiles::kTileSide;
    const QRect around =
        view.adjusted(-kRing, -kRing, kRing, kRing) & (sceneRect().toAlignedRect() | view);
    if (tiles_->paintAhead(around))
        paintAheadTimer_.start(0);
}

} // namespace strovik
