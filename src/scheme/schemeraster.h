#pragma once

// The picture of the scheme that a view shows, kept as one picture per kind of glyph so that a
// repaint is a copy and a change repaints one kind.
//
// Invariants, in the device pixels of ratio() over the scheme rectangle capacity():
// - Each kind's picture is its glyphs that are visible of their own (shown kind or not) painted
//   over transparency in creation order, within painted() and outside staleOf(kind). The layers
//   tell every change of a glyph (changed), which makes its rectangle stale in its kind.
// - The composite is white with the pictures of the shown kinds laid over it bottom to top, a
//   faded kind's at its opacity, within painted() and outside the composite's stale part. Hiding,
//   showing, fading or unfading a kind only makes the composite stale; what is stale of a hidden
//   kind is painted when it is shown. Qt lays a partly covered pixel over transparency, and that
//   over white, exactly as it lays it over white at once, so the composite is a straight paint of
//   the scene, except where glyphs of a faded kind meet: the scene fades each on its own.
// - paint() first makes painted() hold the view (growing towards it, within a margin, or starting
//   afresh), then paints what is stale of the view, then copies the view from the composite.
//   The view's corner lies on a corner of the pictures' device pixels: at a fractional ratio a
//   scroll by a part of a device pixel starts afresh.

#include <QImage>
#include <QRect>
#include <QRegion>

#include <array>
#include <vector>

class QPainter;
class QRectF;

namespace strovik {

class SchemeLayers;

class SchemeRaster {
public:
    explicit SchemeRaster(SchemeLayers &layers);

    // A glyph of the kind changed within the scheme rectangle.
    void changed(int kind, const QRectF &area);
    // A kind shown or hidden as a whole.
    void shownChanged();
    // Forgets every picture.
    void clear();

    // Paints the scheme rectangle area of the view into painter at target (its top-left corner,
    // in the painter's coordinates), whose transformation must be a whole-pixel translation on a
    // device of the ratio. view: the whole visible scheme rectangle, which the pictures then hold.
    void paint(QPainter &painter, const QRect &view, const QRect &area, const QPoint &target,
               qreal ratio);

    // How many threads paint the kinds, the calling one included (as many as the cores, up to
    // four, unless set lower).
    void setThreads(int threads);

    // The scheme rectangle the pictures are allocated for, and what of it they hold.
    QRect capacity() const { return capacity_; }
    QRect painted() const { return painted_; }
    qreal ratio() const { return ratio_; }
    // What of painted() is stale in the kind's picture.
    QRegion staleOf(int kind) const;

    // How far the pictures reach past the view on each side, at most, in scheme pixels: a scroll
    // back over what was painted is a copy.
    static constexpr int kMargin = 64;

private:
    static constexpr int kKinds = 7;
    struct Kind {
        QImage picture;
        QRegion stale;
        // Changes reported since the last paint, and whether past a bound: then all is stale.
        int reports = 0;
        bool wholeStale = false;
    };
    // Makes capacity() hold the view at the ratio, keeping what it can of the pictures.
    void placeOver(const QRect &view, qreal ratio);
    // Adds the rectangle to what is stale in every kind and in the composite.
    void markStale(const QRegion &region);
    // Paints what is stale of the area in every kind, then in the composite.
    void freshen(const QRect &area);
    QImage newPicture() const;

    SchemeLayers &layers_;
    std::array<Kind, kKinds> kinds_;
    QImage composite_;
    QRegion compositeStale_;
    QRect capacity_;
    QRect painted_;
    qreal ratio_ = 1;
    int threads_ = 1;
};

} // namespace strovik
