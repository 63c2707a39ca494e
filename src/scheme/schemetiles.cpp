#include "scheme/schemetiles.h"

#include "scheme/layers.h"

#include <QCoreApplication>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

namespace strovik {

namespace {

// Beyond this many tiles (32 MiB) those away from the view are dropped.
constexpr int kMaxTiles = 128;
// Glyphs crossing the edge of a stale part by up to this much are painted whole straight into the
// scratch image; larger ones go through an image of their own (layers.h).
constexpr int kMargin = 48;
// The least area worth a thread of its own, in pixels: about a hundredth of a second of painting
// on the densest scheme, against a few tens of microseconds to start a thread.
constexpr qint64 kBandPixels = 128 * 128;
// The least area whose pictures of the kinds are kept: a view's worth, not the small blocks
// painted ahead or the rectangles a drag uncovers.
constexpr qint64 kKeptKindsPixels = 256 * 256;

int floorDiv(std::int64_t value, int side) {
    return int(value >= 0 ? value / side : -((-value + side - 1) / side));
}

// Calls visit(column, row) for every tile the non-empty scheme rectangle meets, row by row; a
// visit returning true stops the walk.
template <class Visit> void forEachTile(const QRect &area, Visit visit) {
    const int c0 = floorDiv(area.left(), SchemeTiles::kTileSide);
    const int c1 = floorDiv(area.right(), SchemeTiles::kTileSide);
    const int r0 = floorDiv(area.top(), SchemeTiles::kTileSide);
    const int r1 = floorDiv(area.bottom(), SchemeTiles::kTileSide);
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column)
            if (visit(column, row))
                return;
}

} // namespace

SchemeTiles::SchemeTiles(SchemeLayers &layers) : layers_(layers) {
    setPaintThreads(defaultPaintThreads());
}

SchemeTiles::~SchemeTiles() = default;

bool SchemeTiles::standsForScene() const {
    return layers_.holdEverySceneItem();
}

void SchemeTiles::keepOpaqueMarks(bool keep) {
    keepMarks_ = keep;
    if (!keep || !kindPictures_)
        return;
    const std::vector<bool> &known = kindPictures_->opaqueKnown;
    // The lowest kind's marks are never needed (the pictures beneath it are white).
    const int lowestHeld = layers_.lowestHeldKind();
    if (std::all_of(known.begin() + std::min(lowestHeld + 1, int(known.size())), known.end(),
                    [](bool k) { return k; }))
        return;
    const QRect area = kindPictures_->area;
    kindPictures_.reset();
    invalidate(QRectF(area));
}

void SchemeTiles::invalidateAll() {
    kindPictures_.reset();
    kept_.clear();
    markEveryTileStale();
}

void SchemeTiles::markEveryTileStale() {
    for (auto it = tiles_.begin(); it != tiles_.end(); ++it) {
        it->stale = tileRect(columnOf(it.key()), rowOf(it.key()));
        it->reported.clear();
    }
    everyTileStale_ = true;
}

void SchemeTiles::invalidate(const QRectF &area) {
    if (tiles_.isEmpty() || area.isEmpty() || everyTileStale_)
        return;
    // A scale change or a build moves every glyph, each reporting two rectangles: past this many
    // before a paint, every tile is stale, which the paint after it finds anyway.
    constexpr int kMaxReportedBeforePaint = 1 << 14;
    if (++reportedSinceCopy_ > kMaxReportedBeforePaint) {
        markEveryTileStale();
        return;
    }
    // Whole pixels that the rectangle touches, within the range the tiles can cover.
    constexpr double kLimit = double(1 << 29);
    const std::int64_t left = std::int64_t(std::floor(std::clamp(area.left(), -kLimit, kLimit)));
    const std::int64_t top = std::int64_t(std::floor(std::clamp(area.top(), -kLimit, kLimit)));
    const std::int64_t right = std::int64_t(std::ceil(std::clamp(area.right(), -kLimit, kLimit)));
    const std::int64_t bottom = std::int64_t(std::ceil(std::clamp(area.bottom(), -kLimit, kLimit)));
    if (right <= left || bottom <= top)
        return;
    const QRect pixels(int(left), int(top), int(right - left), int(bottom - top));
    const int c0 = floorDiv(left, kTileSide), c1 = floorDiv(right - 1, kTileSide);
    const int r0 = floorDiv(top, kTileSide), r1 = floorDiv(bottom - 1, kTileSide);
    const auto mark = [&pixels](Tile &tile, int column, int row) {
        const QRect part = pixels & tileRect(column, row);
        if (part.isEmpty())
            return;
        // Past a few rectangles they become the one that bounds them, which only paints more
        // pixels anew, each the same again.
        constexpr std::size_t kMaxReported = 8;
        std::vector<QRect> &reported = tile.reported;
        if (!reported.empty() && reported.back().contains(part))
            return;
        if (reported.size() >= kMaxReported) {
            QRect bounds = part;
            for (const QRect &rect : reported)
                bounds |= rect;
            reported.assign(1, bounds);
            return;
        }
        reported.push_back(part);
    };
    if (std::int64_t(c1 - c0 + 1) * (r1 - r0 + 1) > tiles_.size()) {
        for (auto it = tiles_.begin(); it != tiles_.end(); ++it) {
            const int column = columnOf(it.key()), row = rowOf(it.key());
            if (column >= c0 && column <= c1 && row >= r0 && row <= r1)
                mark(*it, column, row);
        }
        return;
    }
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) {
            auto it = tiles_.find(keyOf(column, row));
            if (it != tiles_.end())
                mark(*it, column, row);
        }
}

QRegion SchemeTiles::staleIn(const QRect &area) const {
    QRegion stale;
    if (area.isEmpty())
        return stale;
    forEachTile(area, [&](int column, int row) {
        auto it = tiles_.constFind(keyOf(column, row));
        if (it == tiles_.constEnd()) {
            stale += QRegion(tileRect(column, row)) & area;
            return false;
        }
        stale += it->stale & area;
        for (const QRect &rect : it->reported)
            stale += rect & area;
        return false;
    });
    return stale;
}

const QRegion &SchemeTiles::staleOf(Tile &tile) {
    for (const QRect &rect : tile.reported)
        tile.stale += rect;
    tile.reported.clear();
    return tile.stale;
}

SchemeTiles::Tile &SchemeTiles::tileAt(int column, int row) {
    auto it = tiles_.find(keyOf(column, row));
    if (it == tiles_.end()) {
        Tile tile;
        tile.image = QImage(kTileSide, kTileSide, QImage::Format_ARGB32_Premultiplied);
        tile.stale = tileRect(column, row);
        it = tiles_.insert(keyOf(column, row), std::move(tile));
    }
    return *it;
}

void SchemeTiles::bound(const QRect &keep) {
    if (tiles_.size() <= kMaxTiles)
        return;
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (tileRect(columnOf(it.key()), rowOf(it.key())).intersects(keep))
            ++it;
        else
            it = tiles_.erase(it);
    }
}

int SchemeTiles::defaultPaintThreads() {
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

void SchemeTiles::setPaintThreads(int threads) {
    paintThreads_ = std::clamp(threads, 1, defaultPaintThreads());
}

QThreadPool &SchemeTiles::helpers() {
    // One pool for the program, whose threads stay: each keeps its own fonts and glyph caches,
    // which take a while to fill. Its threads end before the application object goes, so that
    // what they keep is released while Qt still stands.
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setExpiryTimeout(-1);
        p->setMaxThreadCount(defaultPaintThreads() - 1);
        qAddPostRoutine([] { helpers().waitForDone(); });
        return p;
    }();
    return *pool;
}

QImage SchemeTiles::paintScratch(const QRect &area, const BandPlan &plan,
                                 BandPictures *keep) const {
    // The scratch image reaches past the area, so that the glyphs crossing its edge are painted
    // whole rather than clipped there; only the area is copied into the tiles.
    const QSize size = area.size() + QSize(2 * kMargin, 2 * kMargin);
    const int kinds = SchemeLayers::kindCount();
    QImage scratch;
    if (plan.part > 0) {
        scratch = keep->below[std::size_t(plan.fromKind)]; // the shares of the kind painted so far
    } else if (plan.fromKind > 0) {
        scratch = keep->below[std::size_t(plan.fromKind - 1)]; // shared until the painter writes
    } else {
        scratch = QImage(size, QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::white);
    }
    // What the kinds above the changed ones painted opaque: nothing beneath can change it.
    PixelMask settled;
    if (plan.settled) {
        settled.reset(size.width(), size.height());
        for (int kind = plan.settledFrom; kind < kinds; ++kind)
            if (keep->opaque[std::size_t(kind)].rect() == settled.rect())
                settled.add(keep->opaque[std::size_t(kind)]);
        settled.findRuns();
    }
    if (keep) {
        keep->below.resize(std::size_t(kinds - 1));
        keep->opaque.resize(std::size_t(kinds));
    }
    const QPoint shift = -area.topLeft() + QPoint(kMargin, kMargin);
    const int toKind = plan.toKind < 0 ? kinds : plan.toKind;
    for (int kind = plan.fromKind; kind < toKind; ++kind) {
        // A later share of a kind goes on marking where the earlier ones left off.
        const bool laterShare = kind == plan.fromKind && plan.part > 0;
        PixelMask *marks = nullptr;
        if (keep && plan.mark[std::size_t(kind)]) {
            marks = &keep->opaque[std::size_t(kind)];
            if (!laterShare)
                marks->clear();
        }
        if (layers_.holdsKind(kind)) {
            if (marks && !laterShare)
                marks->reset(size.width(), size.height());
            // A painter of its own for each kind: the picture kept of the kinds so far is a
            // shallow copy, and the next painter's first write parts the two.
            QPainter painter(&scratch);
            painter.translate(shift);
            const bool shared = kind == plan.fromKind;
            layers_.paintKind(painter, QRectF(area), kind, marks, plan.settled ? &settled : nullptr,
                              shared ? plan.part : 0, shared ? plan.parts : 1);
        }
        // Glyphs left out would make these pictures wrong where they lie (validBelow).
        if (keep && !plan.settled && kind + 1 < kinds)
            keep->below[std::size_t(kind)] = scratch;
    }
    if (plan.settled) {
        // The settled pixels are those of the last whole picture.
        const QImage &whole = keep->whole;
        for (int y = 0; y < size.height(); ++y) {
            const std::uint8_t *marked = settled.row(y);
            const auto *from = reinterpret_cast<const QRgb *>(whole.constScanLine(y));
            auto *to = reinterpret_cast<QRgb *>(scratch.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                if (marked[x])
                    to[x] = from[x];
        }
    }
    if (keep && toKind == kinds)
        keep->whole = scratch;
    return scratch;
}

void SchemeTiles::prepareIndexes() {
    // After a scale change or a build every kind's index is built anew, a pass over each glyph:
    // the kinds go to the threads the largest first, each to the one with the least work so far.
    std::vector<std::pair<std::size_t, int>> work;
    for (int kind = 0; kind < SchemeLayers::kindCount(); ++kind)
        if (const std::size_t count = layers_.indexWork(kind))
            work.emplace_back(count, kind);
    const std::size_t threads = std::min<std::size_t>(std::size_t(paintThreads_), work.size());
    if (threads <= 1) {
        layers_.prepareIndexes();
        return;
    }
    std::sort(work.begin(), work.end(), std::greater<>());
    std::vector<std::vector<int>> shares(threads);
    std::vector<std::size_t> loads(threads, 0);
    for (const auto &[count, kind] : work) {
        const auto least =
            std::size_t(std::min_element(loads.begin(), loads.end()) - loads.begin());
        shares[least].push_back(kind);
        loads[least] += count;
    }
    const auto prepare = [this](const std::vector<int> &kinds) {
        for (int kind : kinds)
            layers_.prepareIndex(kind);
    };
    std::latch done(std::ptrdiff_t(threads) - 1);
    for (std::size_t t = 1; t < threads; ++t)
        helpers().start([&, t] {
            prepare(shares[t]);
            done.count_down();
        });
    prepare(shares[0]);
    done.wait();
}

std::vector<QRect> SchemeTiles::bandsOf(const QRect &area) const {
    const int threads = paintThreads_;
    const int bands = std::min<qint64>(threads, qint64(area.width()) * area.height() / kBandPixels);
    std::vector<QRect> parts;
    if (bands <= 1) {
        parts.push_back(area);
        return parts;
    }
    // Cut across the longer side where the glyphs, counted by their centres, divide evenly: a
    // scheme rarely fills the view uniformly.
    const bool alongY = area.height() >= area.width();
    const int side = alongY ? area.height() : area.width();
    const std::vector<std::uint32_t> histogram =
        layers_.glyphHistogram(QRectF(area), alongY, std::min(side, 256));
    std::uint64_t total = 0;
    for (std::uint32_t n : histogram)
        total += n;
    std::vector<int> cuts{0};
    std::uint64_t sum = 0;
    for (std::size_t b = 0; b < histogram.size() && int(cuts.size()) < bands; ++b) {
        sum += histogram[b];
        if (sum * std::uint64_t(bands) >= total * cuts.size())
            cuts.push_back(int(std::int64_t(b + 1) * side / std::int64_t(histogram.size())));
    }
    cuts.push_back(side);
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const int from = cuts[k], to = cuts[k + 1];
        if (to <= from)
            continue;
        parts.push_back(alongY ? QRect(area.left(), area.top() + from, area.width(), to - from)
                               : QRect(area.left() + from, area.top(), to - from, area.height()));
    }
    return parts;
}

void SchemeTiles::repaint(const QRect &area) {
    // A large area (a first paint, a rebuild, a scale change) is cut into bands painted at once
    // by the cores there are, each into a scratch image of its own; the layers are only read.
    // The same large area painted again after a change of some kinds only (a hide or
    // transparency check box) starts from the pictures kept of the kinds beneath them.
    const int kinds = SchemeLayers::kindCount();
    const std::vector<KindState> versions = kindStates();
    prepareIndexes();
    const bool large = qint64(area.width()) * area.height() >= kKeptKindsPixels;
    // Only a large repaint tells: the blocks painted ahead after it are small.
    if (large)
        lastReused_ = false;
    if (large && reuseKept(area, versions))
        return;
    BandPlan plan;
    plan.mark.assign(std::size_t(kinds), false);
    if (large && kindPictures_ && kindPictures_->area == area &&
        kindPictures_->versions != versions)
        keepForLater(*kindPictures_);
    if (large && kindPictures_ && kindPictures_->area == area) {
        std::vector<bool> changed(std::size_t(kinds), false);
        int lowest = kinds, highest = -1;
        for (int kind = 0; kind < kinds; ++kind)
            if (versions[std::size_t(kind)] != kindPictures_->versions[std::size_t(kind)]) {
                changed[std::size_t(kind)] = true;
                lowest = std::min(lowest, kind);
                highest = kind;
            }
        const std::vector<bool> &known = kindPictures_->opaqueKnown;
        const auto holdsAbove = [&](int kind) {
            for (int above = kind + 1; above < kinds; ++above)
                if (layers_.holdsKind(above))
                    return true;
            return false;
        };
        if (highest < 0) {
            kindPictures_.reset(); // stale for another reason: painted afresh
        } else if (holdsAbove(highest) && std::all_of(known.begin() + highest + 1, known.end(),
                                                      [](bool k) { return k; })) {
            // The kinds that did not change paint as they did and keep their marks. Where a
            // repaint before left the pictures above its kind out of date, this one starts there
            // (validBelow): what the kinds above the changed ones painted opaque is as it was in
            // the picture that repaint left, which is whole and right.
            plan.fromKind = std::min(lowest, kindPictures_->validBelow);
            plan.settled = true;
            plan.settledFrom = highest + 1;
            plan.mark = changed;
        } else {
            plan.fromKind = std::min(lowest, kindPictures_->validBelow);
            std::fill(plan.mark.begin() + plan.fromKind, plan.mark.end(), keepMarks_);
        }
    } else if (large) {
        kindPictures_.reset();
    }
    if (large && !kindPictures_) {
        kindPictures_ = KindPictures{area, bandsOf(area), versions, {}, 0, {}};
        kindPictures_->opaqueKnown.assign(std::size_t(kinds), false);
        // Marking costs a tenth of a paint; the lowest kind's marks only serve a change beneath it.
        const int lowestHeld = layers_.lowestHeldKind();
        std::fill(plan.mark.begin(), plan.mark.end(), keepMarks_);
        if (lowestHeld < kinds)
            plan.mark[std::size_t(lowestHeld)] = false;
    }
    const std::vector<QRect> parts = large ? kindPictures_->parts : bandsOf(area);
    if (large) {
        lastFirstKind_ = plan.fromKind;
        kindPictures_->versions = versions;
        kindPictures_->bands.resize(parts.size());
        kindPictures_->validBelow =
            plan.settled ? std::min(kindPictures_->validBelow, plan.fromKind) : kinds - 1;
        kindPictures_->repairPart = 0;
        lastTookSettled_ = plan.settled;
        // A kind painted without marks has none that can be trusted, unless it paints as before
        // (settled); one that holds no glyph paints nothing.
        for (int kind = plan.fromKind; kind < kinds; ++kind)
            if (!plan.settled || plan.mark[std::size_t(kind)])
                kindPictures_->opaqueKnown[std::size_t(kind)] =
                    plan.mark[std::size_t(kind)] || !layers_.holdsKind(kind);
    }
    copyIntoTiles(parts, paintParts(parts, plan, large));
}

std::vector<SchemeTiles::KindState> SchemeTiles::kindStates() const {
    std::vector<KindState> states(static_cast<std::size_t>(SchemeLayers::kindCount()));
    for (int kind = 0; kind < SchemeLayers::kindCount(); ++kind)
        states[std::size_t(kind)] = {layers_.kindVersion(kind), layers_.kindStyle(kind)};
    return states;
}

std::vector<QImage> SchemeTiles::paintParts(const std::vector<QRect> &parts, const BandPlan &plan,
                                            bool keep) {
    std::vector<QImage> scratches(parts.size());
    prepareIndexes();
    const auto paintPart = [&](std::size_t k) {
        scratches[k] = paintScratch(parts[k], plan, keep ? &kindPictures_->bands[k] : nullptr);
    };
    // Waited for by a count rather than QThreadPool::waitForDone, which ends the threads.
    std::latch done(std::ptrdiff_t(parts.size()) - 1);
    for (std::size_t k = 1; k < parts.size(); ++k)
        helpers().start([&, k] {
            paintPart(k);
            done.count_down();
        });
    paintPart(0);
    done.wait();
    return scratches;
}

bool SchemeTiles::repairStep(const QRect &view) {
    const int kinds = SchemeLayers::kindCount();
    // A change of the highest kind held starts from the picture of the kinds beneath it; the
    // kinds above hold nothing, and a glyph added there changes the state anyway.
    int goal = kinds - 1;
    while (goal > 0 && !layers_.holdsKind(goal))
        --goal;
    // Pictures of another state or area are of no use: the next repaint paints afresh anyway.
    if (!kindPictures_ || kindPictures_->area != view || kindPictures_->validBelow >= goal ||
        kindPictures_->versions != kindStates())
        return false;
    // The pictures from validBelow up, each painted over the good one beneath, a share of a
    // kind's glyphs at a time, so that a click coming meanwhile waits little. Their glyphs are
    // marked again in full: the quick repaint left out those lying on settled pixels. A kind
    // that holds no glyph takes the picture beneath it as it is, in the same step.
    KindPictures &pictures = *kindPictures_;
    for (;;) {
        const int kind = pictures.validBelow;
        const bool held = layers_.holdsKind(kind);
        BandPlan plan;
        plan.fromKind = kind;
        plan.toKind = kind + 1;
        plan.part = held ? pictures.repairPart : 0;
        plan.parts = held ? kRepairShares : 1;
        plan.mark.assign(std::size_t(kinds), false);
        plan.mark[std::size_t(kind)] = keepMarks_;
        paintParts(pictures.parts, plan, true);
        if (++pictures.repairPart >= plan.parts) {
            pictures.repairPart = 0;
            if (keepMarks_)
                pictures.opaqueKnown[std::size_t(kind)] = true;
            pictures.validBelow = kind + 1;
        }
        if (held || pictures.validBelow >= goal)
            break;
    }
    ++repairSteps_;
    return true;
}

void SchemeTiles::keepForLater(KindPictures pictures) {
    // A copy, unless moved: the images are shared until a repaint writes its own.
    constexpr std::size_t kKept = 2;
    kept_.insert(kept_.begin(), std::move(pictures));
    if (kept_.size() > kKept)
        kept_.pop_back();
}

bool SchemeTiles::reuseKept(const QRect &area, const std::vector<KindState> &now) {
    // A kind's version only grows: pictures of another version, or of another area, can never
    // be good again.
    std::erase_if(kept_, [&](const KindPictures &pictures) {
        if (pictures.area != area)
            return true;
        for (std::size_t kind = 0; kind < now.size(); ++kind)
            if (pictures.versions[kind].version != now[kind].version)
                return true;
        return false;
    });
    const auto found = std::find_if(kept_.begin(), kept_.end(), [&](const KindPictures &pictures) {
        return pictures.versions == now;
    });
    if (found == kept_.end())
        return false;
    KindPictures reused = std::move(*found);
    kept_.erase(found);
    if (kindPictures_ && kindPictures_->area == area)
        keepForLater(std::move(*kindPictures_));
    kindPictures_ = std::move(reused);
    std::vector<QImage> wholes;
    for (const BandPictures &band : kindPictures_->bands)
        wholes.push_back(band.whole);
    copyIntoTiles(kindPictures_->parts, wholes);
    lastReused_ = true;
    lastFirstKind_ = SchemeLayers::kindCount();
    lastTookSettled_ = false;
    return true;
}

void SchemeTiles::copyIntoTiles(const std::vector<QRect> &parts,
                                const std::vector<QImage> &scratches) {
    everyTileStale_ = false;
    reportedSinceCopy_ = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const QRect &partArea = parts[k];
        const QPoint scratchOrigin = partArea.topLeft() - QPoint(kMargin, kMargin);
        forEachTile(partArea, [&](int column, int row) {
            const QRect rect = tileRect(column, row);
            const QRect part = rect & partArea;
            Tile &tile = tileAt(column, row);
            QPainter painter(&tile.image);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(part.topLeft() - rect.topLeft(), scratches[k],
                              part.translated(-scratchOrigin));
            staleOf(tile);
            tile.stale -= part;
            return false;
        });
    }
}

void SchemeTiles::freshen(const QRect &area) {
    if (area.isEmpty())
        return;
    QRect stale;
    forEachTile(area, [&](int column, int row) {
        stale |= (staleOf(tileAt(column, row)) & area).boundingRect();
        return false;
    });
    // A large stale part is painted with the rest of the area: the pictures kept of the kinds
    // belong to one rectangle, and a change of some kinds after a scale change or a build then
    // finds them for the whole view rather than for the part the glyphs reached before.
    if (qint64(stale.width()) * stale.height() >= kKeptKindsPixels)
        stale = area;
    if (!stale.isEmpty())
        repaint(stale);
    bound(area.adjusted(-kTileSide, -kTileSide, kTileSide, kTileSide));
}

void SchemeTiles::paint(QPainter &painter, const QRect &area, const QPoint &target) {
    if (area.isEmpty())
        return;
    freshen(area);
    forEachTile(area, [&](int column, int row) {
        const QRect rect = tileRect(column, row);
        const QRect part = rect & area;
        painter.drawImage(target + (part.topLeft() - area.topLeft()), tileAt(column, row).image,
                          part.translated(-rect.topLeft()));
        return false;
    });
}

bool SchemeTiles::paintAhead(const QRect &around) {
    if (around.isEmpty())
        return false;
    bool painted = false;
    forEachTile(around, [&](int column, int row) {
        const QRegion wanted = staleOf(tileAt(column, row)) & around;
        if (wanted.isEmpty())
            return false;
        // One block at a time, from the corner of one of the stale part's rectangles, so that
        // every block takes something off the stale part.
        const QRect first = *wanted.begin();
        repaint(QRect(first.topLeft(), first.size().boundedTo(QSize(kBlockSide, kBlockSide))));
        painted = true;
        return true;
    });
    return painted;
}

} // namespace strovik
