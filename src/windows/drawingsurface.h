#pragma once

#include <QGraphicsView>

#include <memory>
#include <optional>

namespace strovik {

class SchemeEditor;
class SchemeLayers;
class SchemeRaster;

// The main window's scrollable white drawing surface. Scene coordinates are the scheme's pixel
// coordinates and the scene rect is the scroll range, so scrolling needs no arithmetic.
// The layers tell the surface every scheme rectangle whose picture changed; the surface marks it
// stale in its pictures of the kinds and asks the viewport to repaint it, so that every change
// reaches the screen at the next repaint. The scene's own item updates do not serve for this: the
// view sends them only for items it painted itself, and the pictures paint in its place.
class DrawingSurface : public QGraphicsView {
    Q_OBJECT
public:
    explicit DrawingSurface(QGraphicsScene *scene, QWidget *parent = nullptr);
    ~DrawingSurface() override;

    // Keeps a picture of each kind of the layers' glyphs and repaints from them
    // (schemeraster.h), and repaints what the layers report changed; the layers must outlive the
    // surface or be detached with nullptr first.
    void cacheLayers(SchemeLayers *layers);
    // The editor that takes the mouse in edit mode and paints over the scheme; none by default.
    void setEditor(SchemeEditor *editor) { editor_ = editor; }
    SchemeRaster *raster() const { return raster_.get(); }

    // The scroll ranges (the drawing field) as set; the next build lays the scheme out in them.
    // The surface scrolls over the field until setSceneArea says more.
    void setRanges(int horizontal, int vertical);
    // The area to scroll over, in scheme pixels: the field and everything drawn beyond it.
    void setSceneArea(const QRect &area);
    // Scrolls so that the scheme point lies at the viewport point (as near as the area allows).
    void bringTo(const QPointF &schemePoint, const QPoint &viewportPoint);
    // Scrolls so that the scheme point lies at the viewport's top-left corner.
    void scrollToCorner(const QPoint &schemePoint);
    int horizontalRange() const { return horizontalRange_; }
    int verticalRange() const { return verticalRange_; }

    // Paints the visible area white once; the scheme shows again at the next repaint (a scroll,
    // an uncovering), as the model and glyphs stay untouched.
    void wipeOnce();
    bool wipePending() const { return wipePending_; }

    // Paints the visible part of the surface with everything on it into target, as a repaint
    // would show it; a pending wipe stays pending for the screen.
    void renderVisible(QPaintDevice *target);

    static constexpr int kScrollStep = 10;
    // The scale factor of one wheel step or one pinch step.
    static constexpr double kZoomStep = 1.25;

signals:
    // Ctrl and the wheel, or a pinch, asked to zoom by factor about the viewport point.
    void zoomRequested(double factor, const QPoint &viewportPoint);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    // The middle button drags the scheme about.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Asks the viewport to repaint the part of the scheme rectangle in view (with the pixel
    // around it that smoothing may reach); past a few dozen rectangles before a repaint, the
    // whole viewport, which costs no more than merging them all.
    void repaintSchemeArea(const QRectF &area);
    // The outline of the glyph being dragged, over everything painted.
    void paintDragOutline(QPainter &painter) const;
    void keepScrollStep();
    // Whether the pictures can stand for the scene in the view: it holds nothing but the glyph
    // layers, and scheme pixels map to the view one to one.
    bool rasterStandsForView() const;

    SchemeLayers *layers_ = nullptr;
    SchemeEditor *editor_ = nullptr;
    std::unique_ptr<SchemeRaster> raster_;
    // Repaint requests since the last repaint, and whether the whole viewport is asked already.
    int requestsSincePaint_ = 0;
    bool wholeViewRequested_ = false;
    // Set while renderVisible paints: the picture saved holds the scheme alone.
    bool rendering_ = false;
    bool wipePending_ = false;
    int horizontalRange_ = 0;
    int verticalRange_ = 0;
    // Wheel turns (in eighths of a degree) and pinch scale not yet taken as whole steps.
    int wheelTurn_ = 0;
    double pinchScale_ = 1;
    // Where the middle button last dragged the scheme to, while it does.
    std::optional<QPoint> panFrom_;
};

} // namespace strovik
