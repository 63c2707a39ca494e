#pragma once

// A raster picture of the scheme kept in square tiles of scheme pixels, so that a repaint of the
// drawing surface is a copy. A dense scheme has more than a glyph per pixel in view and painting
// them all takes about a second, while a scroll step, an uncovering or a drag shows almost the
// same picture again. The layers report every changed scheme rectangle; it becomes stale in the
// tiles it meets. What is shown and stale is painted again in one pass over the glyphs that meet
// it, in stacking order, into a scratch image with a margin, so that a glyph crossing the edge of
// the stale part is painted whole and gives the pixels a fresh paint of the scene gives (Qt's
// clipping can move a slanted line by a pixel). Tiles around the view are painted ahead in small
// blocks while the program is idle, so a scroll step finds its pixels ready.

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include "scheme/pixelmask.h"

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class QThreadPool;
class QRectF;

namespace strovik {

class SchemeLayers;

class SchemeTiles {
public:
    // Every change the layers announce must be reported through invalidate (the drawing surface
    // listens to the layers and does so).
    explicit SchemeTiles(SchemeLayers &layers);
    ~SchemeTiles();

    SchemeTiles(const SchemeTiles &) = delete;
    SchemeTiles &operator=(const SchemeTiles &) = delete;

    static constexpr int kTileSide = 256;

    // How many threads paint a large stale area, the calling one included: as many as the cores,
    // up to four (defaultPaintThreads), unless set lower.
    void setPaintThreads(int threads);
    static int defaultPaintThreads();
    // The side of a block painted ahead at a time: about a hundredth of a second of painting on
    // the densest scheme.
    static constexpr int kBlockSide = 64;

    // Whether a large repaint also marks what each kind of glyph paints opaque (BandPlan), which
    // makes a later change of one kind repaint little: worth its cost (a tenth of a paint) while
    // the check boxes that hide a kind or make it opaque are at hand. Turned on, the pictures
    // kept without marks are marked stale, to be painted again with them.
    void keepOpaqueMarks(bool keep);

    // Paints the scheme rectangle area at device point target (its top-left corner) with painter,
    // whose transformation must be at most a whole-pixel translation. Stale parts are painted
    // first; call freshen with the whole exposed area beforehand to paint them in one pass.
    void paint(QPainter &painter, const QRect &area, const QPoint &target);
    // Paints the stale parts of the tiles that the scheme rectangle meets, in one pass.
    void freshen(const QRect &area);

    // Paints one block of what is stale within the scheme rectangle (the view and a ring of tiles
    // around it); false when nothing there is stale.
    bool paintAhead(const QRect &around);

    // Paints one kind of the pictures kept of the kinds again where the last repaint left them
    // out of date: a quick repaint after a check box takes what the kinds above the changed one
    // painted opaque from the picture before and leaves out the glyphs lying there, so a change of
    // a higher kind next would paint every kind from the lower one. Called while the program is
    // idle, a step at a time (about a fifth of a paint of the view each); the tiles are not
    // touched. Only the pictures of the scheme rectangle view are repaired, the area a next
    // repaint of the whole view paints. False when there is nothing to do.
    bool repairStep(const QRect &view);
    // The shares a kind's glyphs are repaired in: a step then takes at most a few hundredths of
    // a second on the densest scheme.
    static constexpr int kRepairShares = 4;

    // Whether the tiles can stand for the scene: it holds nothing but the glyph layers.
    bool standsForScene() const;

    // Marks what the rectangle of scheme pixels meets as stale.
    void invalidate(const QRectF &area);
    void invalidateAll();

    // For the tests: the number of tiles kept and what is stale of a scheme rectangle (in no tile
    // counts as stale).
    int tileCount() const { return int(tiles_.size()); }
    // For the tests: the lowest kind the last large repaint painted (0: every kind, afresh), and
    // whether it took what the kinds above that one painted opaque from the picture before.
    int lastFirstKindPainted() const { return lastFirstKind_; }
    bool lastTookSettledPixels() const { return lastTookSettled_; }
    // For the tests: whether the last large repaint painted nothing, the pictures of its state
    // having been kept from before.
    bool lastReusedPictures() const { return lastReused_; }
    // For the tests: how many steps repairStep painted.
    int repairStepsDone() const { return repairSteps_; }
    QRegion staleIn(const QRect &area) const;

private:
    struct Tile {
        QImage image;
        // The stale part in scheme pixels: a region, and the rectangles reported since it was
        // last read (settled). A scale change or a build moves every glyph, each reporting its
        // rectangles, and adding each to a region would cost more than the paint after it.
        QRegion stale;
        std::vector<QRect> reported;
    };
    // The stale part of the tile, with the rectangles reported added to its region.
    static const QRegion &staleOf(Tile &tile);
    static std::int64_t keyOf(int column, int row) {
        return (std::int64_t(column) << 32) ^ std::uint32_t(row);
    }
    static int columnOf(std::int64_t key) { return int(key >> 32); }
    static int rowOf(std::int64_t key) { return int(std::int32_t(std::uint32_t(key))); }
    static QRect tileRect(int column, int row) {
        return QRect(column * kTileSide, row * kTileSide, kTileSide, kTileSide);
    }
    // Marks every tile stale whole, the pictures of the kinds kept.
    void markEveryTileStale();
    // The tile at (column, row), created stale when missing.
    Tile &tileAt(int column, int row);
    // Paints the scheme rectangle (inside existing tiles) afresh into every tile it meets.
    void repaint(const QRect &area);
    // The pictures kept of one band of a large area.
    struct BandPictures {
        std::vector<QImage> below;     // [kind]: the kinds up to this one painted
        std::vector<PixelMask> opaque; // [kind]: the pixels the kind painted opaque
        QImage whole;                  // every kind painted
    };
    // How a band is painted: every kind from fromKind up over the picture kept of the kinds
    // beneath (white from kind 0). With settled, the kinds from settledFrom up are as they were
    // when whole was painted: what they painted opaque is taken from whole, and the glyphs lying
    // wholly there are not painted again.
    struct BandPlan {
        int fromKind = 0;
        // The kinds below this one are painted (-1: every kind up to the top).
        int toKind = -1;
        // Of the glyphs of fromKind, only this share (SchemeLayers::paintKind); a later share
        // goes on from the picture of that kind so far (BandPictures::below[fromKind]).
        int part = 0;
        int parts = 1;
        bool settled = false;
        int settledFrom = 0;
        // The kinds whose opaque pixels are marked anew (BandPictures::opaque).
        std::vector<bool> mark;
    };
    // Paints the band (a scheme rectangle) into a scratch image with the margin; keep, when
    // given, is brought up to date with the new picture.
    QImage paintScratch(const QRect &area, const BandPlan &plan, BandPictures *keep) const;
    // The threads that paint bands of a large area beside the calling one.
    static QThreadPool &helpers();
    // Drops tiles outside the rectangle once there are too many.
    void bound(const QRect &keep);

    // What a kind's glyphs paint: SchemeLayers::kindVersion and kindStyle.
    struct KindState {
        std::uint64_t version = 0;
        std::uint64_t style = 0;
        bool operator==(const KindState &) const = default;
    };
    // The scratch images of the last large repaint as they stood after each kind, and the kinds'
    // states then: a hide or transparency change of one kind repaints the same area, and only
    // that kind and those above it need painting again (the kinds beneath are as they were).
    struct KindPictures {
        QRect area;
        std::vector<QRect> parts;
        std::vector<KindState> versions;
        std::vector<BandPictures> bands; // one for each part
        // below[0] to below[validBelow - 1] of every band are good: a repaint that left out
        // glyphs leaves those from its first kind up wrong where the glyphs lie.
        int validBelow = 0;
        // Whether the opaque marks of each kind are those of its last paint. The lowest kind's
        // are never needed after a fresh paint, which leaves them out.
        std::vector<bool> opaqueKnown;
        // How many shares of the glyphs of kind validBelow repairStep has painted into
        // below[validBelow] so far.
        int repairPart = 0;
    };
    // SchemeLayers::prepareIndexes, the kinds shared between the threads.
    void prepareIndexes();
    // The parts (bands) a large area is cut into for the threads.
    std::vector<QRect> bandsOf(const QRect &area) const;
    // Paints each part by the plan, the calling thread and the helpers at once; with keep, into
    // the kinds' pictures of each part.
    std::vector<QImage> paintParts(const std::vector<QRect> &parts, const BandPlan &plan,
                                   bool keep);
    std::vector<KindState> kindStates() const;
    // Copies the area of each band's scratch image into the tiles, which are then fresh there.
    void copyIntoTiles(const std::vector<QRect> &parts, const std::vector<QImage> &scratches);
    // The pictures of the states before the last few repaints of the same area: a check box
    // clicked again brings back a state whose pictures are kept, and nothing is painted.
    void keepForLater(KindPictures pictures);
    // Takes kept pictures of the area in this state into the tiles and makes them the current
    // ones; false when none are kept.
    bool reuseKept(const QRect &area, const std::vector<KindState> &now);

    SchemeLayers &layers_;
    std::optional<KindPictures> kindPictures_;
    std::vector<KindPictures> kept_; // the latest first
    int lastFirstKind_ = 0;
    bool lastTookSettled_ = false;
    bool lastReused_ = false;
    // Rectangles reported stale since the last paint into the tiles; past a bound, every tile is
    // stale whole (everyTileStale_) and the rest go unrecorded.
    int reportedSinceCopy_ = 0;
    bool everyTileStale_ = false;
    int repairSteps_ = 0;
    bool keepMarks_ = false;
    int paintThreads_ = 1;
    QHash<std::int64_t, Tile> tiles_;
};

} // namespace strovik
