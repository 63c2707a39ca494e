#include "scheme/layers.h"

#include "platform/platform.h"
#include "scheme/glyph.h"
#include "scheme/glyphlayeritem.h"
#include "scheme/glyphpicture.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace strovik {

namespace {
// Glyphs are painted and hit within this square of scheme pixels; it keeps every rectangle the
// view derives from it inside the 32-bit range.
constexpr qreal kReach = 1 << 30;

// A build creates the kinds in this order, each over the ones before it: elements, node numbers,
// forces, supports, value labels. So a support is painted over, and takes the press before, a
// node number standing on it.
int stackingIndexOf(int glyphType) {
    switch (glyphType) {
    case kElemGlyphType:
        return 1;
    case kNumGlyphType:
        return 2;
    case kSilaGlyphType:
        return 3;
    case kOporaGlyphType:
        return 4;
    case kZnacenieGlyphType:
        return 5;
    // A diagram of the solve and its values stand over the whole scheme.
    case kEpurGlyphType:
    case kEpurZnacGlyphType:
        return 6;
    default:
        return 0;
    }
}
} // namespace

GlyphLayerItem::GlyphLayerItem(SchemeLayers *owner, int stackingIndex) : owner_(owner) {
    setZValue(stackingIndex);
    setFlag(ItemUsesExtendedStyleOption);
    setAcceptedMouseButtons(Qt::AllButtons);
}

GlyphLayerItem::~GlyphLayerItem() {
    if (owner_)
        owner_->layerItemGone(this);
    for (Glyph *glyph : glyphs_) {
        if (glyph) {
            glyph->layer_ = nullptr;
            delete glyph;
        }
    }
}

void GlyphLayerItem::repaint(const QRectF &rect) {
    if (holdingRepaints_) {
        repaintHeld_ = true;
        return;
    }
    if (owner_)
        owner_->areaChanged(this, rect);
    update(rect);
}

void GlyphLayerItem::releaseRepaints() {
    holdingRepaints_ = false;
    if (std::exchange(repaintHeld_, false)) {
        if (owner_)
            owner_->areaChanged(this, boundingRect());
        update();
    }
}

void GlyphLayerItem::glyphMoved(const Glyph *glyph) {
    if (indexStale_)
        return;
    // Beyond this many, building the grid anew is cheaper than testing them at every look-up.
    constexpr std::size_t kMaxMoved = 1024;
    if (moved_.size() >= kMaxMoved) {
        indexStale_ = true;
        moved_.clear();
        return;
    }
    moved_.push_back(glyph->slot_);
}

namespace {

bool bitOf(const std::vector<std::uint64_t> &bits, std::uint32_t slot) {
    return slot / 64 < bits.size() && (bits[slot / 64] >> (slot % 64) & 1) != 0;
}

void setBit(std::vector<std::uint64_t> &bits, std::uint32_t slot, bool on) {
    if (bits.size() <= slot / 64)
        bits.resize(slot / 64 + 1, 0);
    const std::uint64_t bit = std::uint64_t(1) << (slot % 64);
    if (on)
        bits[slot / 64] |= bit;
    else
        bits[slot / 64] &= ~bit;
}

} // namespace

void GlyphLayerItem::styleChanged(const Glyph *glyph) {
    if (glyph->slot_ < glyphs_.size() && glyphs_[glyph->slot_] == glyph)
        setBit(visibleBits_, glyph->slot_, glyph->visible_);
}

void GlyphLayerItem::add(Glyph *glyph) {
    glyph->layer_ = this;
    glyph->slot_ = std::uint32_t(glyphs_.size());
    glyphs_.push_back(glyph);
    setBit(visibleBits_, glyph->slot_, glyph->visible_);
    glyphMoved(glyph);
    if (glyph->visible_)
        repaint(glyph->schemeRect());
}

void GlyphLayerItem::remove(Glyph *glyph) {
    if (glyph->slot_ < glyphs_.size() && glyphs_[glyph->slot_] == glyph) {
        glyphs_[glyph->slot_] = nullptr;
        setBit(visibleBits_, glyph->slot_, false);
        ++holes_;
    }
    if (pointerGlyph_ == glyph)
        pointerGlyph_ = nullptr;
    if (owner_ && owner_->dragged_ == glyph)
        owner_->dragStateOf(nullptr);
    if (glyph->visible_)
        repaint(glyph->schemeRect());
    glyph->layer_ = nullptr;
    // Keeps removal O(1): the list is squeezed only when half of it is empty found.
    if (holes_ == glyphs_.size()) {
        glyphs_.clear();
        visibleBits_.clear();
        holes_ = 0;
        indexStale_ = true;
        moved_.clear();
    } else if (holes_ > 64 && holes_ * 2 > glyphs_.size()) {
        compact();
    }
}

void GlyphLayerItem::compact() {
    std::size_t kept = 0;
    visibleBits_.assign((glyphs_.size() + 63) / 64, 0);
    for (Glyph *glyph : glyphs_) {
        if (!glyph)
            continue;
        glyph->slot_ = std::uint32_t(kept);
        setBit(visibleBits_, glyph->slot_, glyph->visible_);
        glyphs_[kept++] = glyph;
    }
    glyphs_.resize(kept);
    visibleBits_.resize((kept + 63) / 64);
    holes_ = 0;
    indexStale_ = true;
    moved_.clear();
}

void GlyphLayerItem::rebuildIndex() {
    indexStale_ = false;
    moved_.clear();
    loose_.clear();
    cellEntries_.clear();
    cellStart_.clear();
    gridColumns_ = gridRows_ = 0;
    // Glyphs are bounded in size except elements drawn across a large scheme; those few are
    // tested one by one.
    constexpr std::int64_t kMaxSpanCells = 8;
    constexpr std::int64_t kMaxCells = std::int64_t(1) << 21;
    // The rectangles are read from the glyphs once, in slot order, and the passes below go over
    // them rather than over the glyphs scattered in memory. Empty slots have no rectangle.
    struct Box {
        std::int64_t x, y;
        int width, height;
    };
    std::vector<Box> boxes(glyphs_.size());
    std::int64_t left = 0, top = 0, right = -1, bottom = -1;
    bool any = false;
    for (std::size_t slot = 0; slot < glyphs_.size(); ++slot) {
        const Glyph *glyph = glyphs_[slot];
        if (!glyph)
            continue;
        const Box box{glyph->Left(), glyph->Top(), glyph->Width(), glyph->Height()};
        boxes[slot] = box;
        if (!any) {
            left = right = box.x;
            top = bottom = box.y;
            any = true;
        }
        left = std::min(left, box.x);
        top = std::min(top, box.y);
        right = std::max(right, box.x + box.width);
        bottom = std::max(bottom, box.y + box.height);
    }
    if (!any)
        return;
    int shift = 5;
    while ((((right - left) >> shift) + 1) * (((bottom - top) >> shift) + 1) > kMaxCells)
        ++shift;
    cellSide_ = std::int64_t(1) << shift;
    gridLeft_ = left;
    gridTop_ = top;
    gridColumns_ = ((right - left) >> shift) + 1;
    gridRows_ = ((bottom - top) >> shift) + 1;
    const auto cellsOf = [&](const Box &box, std::int64_t &c0, std::int64_t &r0, std::int64_t &c1,
                             std::int64_t &r1) {
        c0 = (box.x - gridLeft_) >> shift;
        r0 = (box.y - gridTop_) >> shift;
        c1 = (box.x + std::max(box.width, 1) - 1 - gridLeft_) >> shift;
        r1 = (box.y + std::max(box.height, 1) - 1 - gridTop_) >> shift;
        // Glyphs of no area meet nothing: they are tested one by one with the loose ones, as a
        // cell wholly inside a look-up takes its glyphs untested.
        return box.width > 0 && box.height > 0 && c1 - c0 < kMaxSpanCells &&
               r1 - r0 < kMaxSpanCells;
    };
    cellStart_.assign(std::size_t(gridColumns_ * gridRows_ + 1), 0);
    std::int64_t c0, r0, c1, r1;
    for (std::size_t slot = 0; slot < glyphs_.size(); ++slot) {
        if (!glyphs_[slot] || !cellsOf(boxes[slot], c0, r0, c1, r1))
            continue;
        for (std::int64_t r = r0; r <= r1; ++r)
            for (std::int64_t c = c0; c <= c1; ++c)
                ++cellStart_[std::size_t(r * gridColumns_ + c + 1)];
    }
    for (std::size_t i = 1; i < cellStart_.size(); ++i)
        cellStart_[i] += cellStart_[i - 1];
    cellEntries_.resize(cellStart_.back());
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t slot = 0; slot < glyphs_.size(); ++slot) {
        if (!glyphs_[slot])
            continue;
        if (!cellsOf(boxes[slot], c0, r0, c1, r1)) {
            loose_.push_back(slot);
            continue;
        }
        for (std::int64_t r = r0; r <= r1; ++r)
            for (std::int64_t c = c0; c <= c1; ++c)
                cellEntries_[fill[std::size_t(r * gridColumns_ + c)]++] = slot;
    }
}

void GlyphLayerItem::prepareIndex() {
    if (indexStale_)
        rebuildIndex();
}

void GlyphLayerItem::glyphsMeeting(const QRectF &area, std::vector<std::uint32_t> &found) {
    found.clear();
    if (glyphs_.empty() || area.isEmpty())
        return;
    if (indexStale_)
        rebuildIndex();
    // A glyph spanning several cells is listed in each: the hits are marked in a bit per slot,
    // which then gives them in ascending order, once each, without sorting. The bits are the
    // thread's own, as several threads may paint at once.
    static thread_local std::vector<std::uint64_t> hitBits;
    hitBits.assign((glyphs_.size() + 63) / 64, 0);
    const double left = std::min(area.left(), area.right()),
                 right = std::max(area.left(), area.right()),
                 top = std::min(area.top(), area.bottom()),
                 bottom = std::max(area.top(), area.bottom());
    const auto meets = [&](const Glyph *glyph) {
        // QRectF::intersects, inline for the usual glyph of positive size.
        const int w = glyph->Width(), h = glyph->Height();
        if (w <= 0 || h <= 0)
            return glyph->schemeRect().intersects(area);
        const double x = glyph->Left(), y = glyph->Top();
        return x < right && left < x + w && y < bottom && top < y + h;
    };
    const auto visible = [this](std::uint32_t slot) { return bitOf(visibleBits_, slot); };
    const auto consider = [&](std::uint32_t slot) {
        if (slot < glyphs_.size() && visible(slot) && meets(glyphs_[slot]))
            hitBits[slot / 64] |= std::uint64_t(1) << (slot % 64);
    };
    if (gridColumns_ > 0) {
        const auto clampTo = [](double v, std::int64_t hi) {
            return std::int64_t(std::clamp(v, -1.0, double(hi)));
        };
        const std::int64_t c0 =
            clampTo(std::floor((area.left() - gridLeft_) / cellSide_), gridColumns_);
        const std::int64_t c1 =
            clampTo(std::floor((area.right() - gridLeft_) / cellSide_), gridColumns_);
        const std::int64_t r0 = clampTo(std::floor((area.top() - gridTop_) / cellSide_), gridRows_);
        const std::int64_t r1 =
            clampTo(std::floor((area.bottom() - gridTop_) / cellSide_), gridRows_);
        for (std::int64_t r = std::max<std::int64_t>(r0, 0); r <= std::min(r1, gridRows_ - 1); ++r)
            for (std::int64_t c = std::max<std::int64_t>(c0, 0);
                 c <= std::min(c1, gridColumns_ - 1); ++c) {
                const std::size_t cell = std::size_t(r * gridColumns_ + c);
                const double cellLeft = double(gridLeft_ + c * cellSide_);
                const double cellTop = double(gridTop_ + r * cellSide_);
                // A glyph listed in a cell covers a pixel of it: in a cell wholly inside the
                // area, every glyph meets the area, and only its visibility is asked.
                if (cellLeft >= left && cellLeft + double(cellSide_) <= right && cellTop >= top &&
                    cellTop + double(cellSide_) <= bottom) {
                    for (std::uint32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
                        const std::uint32_t slot = cellEntries_[i];
                        if (visible(slot))
                            hitBits[slot / 64] |= std::uint64_t(1) << (slot % 64);
                    }
                    continue;
                }
                for (std::uint32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i)
                    consider(cellEntries_[i]);
            }
    }
    for (std::uint32_t slot : loose_)
        consider(slot);
    // A moved glyph may still be listed where it lay before: it is tested where it is now.
    for (std::uint32_t slot : moved_) {
        hitBits[slot / 64] &= ~(std::uint64_t(1) << (slot % 64));
        consider(slot);
    }
    // Glyphs beyond the grid's last build are all in moved_.
    for (std::size_t word = 0; word < hitBits.size(); ++word)
        for (std::uint64_t bits = hitBits[word]; bits; bits &= bits - 1)
            found.push_back(std::uint32_t(word * 64 + std::size_t(std::countr_zero(bits))));
}

void GlyphLayerItem::collect(std::vector<Glyph *> &out) const {
    for (Glyph *glyph : glyphs_)
        if (glyph)
            out.push_back(glyph);
}

QRect GlyphLayerItem::extent() const {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const Glyph *glyph : glyphs_) {
        if (!glyph || glyph->Width() <= 0 || glyph->Height() <= 0)
            continue;
        const std::int64_t x = glyph->Left(), y = glyph->Top();
        if (!any) {
            left = right = x;
            top = bottom = y;
            any = true;
        }
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + glyph->Width());
        bottom = std::max(bottom, y + glyph->Height());
    }
    if (!any)
        return QRect();
    const auto clamp = [](std::int64_t v) {
        return int(std::clamp<std::int64_t>(v, -std::int64_t(kReach), std::int64_t(kReach)));
    };
    return QRect(QPoint(clamp(left), clamp(top)), QPoint(clamp(right) - 1, clamp(bottom) - 1));
}

double GlyphLayerItem::overlappingShare() const {
    struct Box {
        int left, top, right, bottom;
    };
    std::vector<Box> boxes;
    int cellWidth = 1, cellHeight = 1;
    for (std::size_t slot = 0; slot < glyphs_.size(); ++slot) {
        const Glyph *glyph = glyphs_[slot];
        if (!glyph || !bitOf(visibleBits_, std::uint32_t(slot)) || glyph->Width() <= 0 ||
            glyph->Height() <= 0)
            continue;
        boxes.push_back({glyph->Left(), glyph->Top(), glyph->Left() + glyph->Width(),
                         glyph->Top() + glyph->Height()});
        cellWidth = std::max(cellWidth, glyph->Width());
        cellHeight = std::max(cellHeight, glyph->Height());
    }
    if (boxes.empty())
        return 0;
    // The boxes by the cell of their top-left corner, the cells as large as the largest box: a box
    // meets only boxes whose corners lie in its cell or in the eight around it. (The layer's index
    // gives every glyph that meets an area, which in a heap of labels is all of them; here a box
    // stops at the first it meets.)
    const auto floorDiv = [](int v, int d) { return v / d - (v % d < 0 ? 1 : 0); };
    const auto cellKey = [](std::int64_t column, std::int64_t row) {
        return (std::uint64_t(std::uint32_t(column)) << 32) | std::uint32_t(row);
    };
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byCell(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        byCell[i] = {
            cellKey(floorDiv(boxes[i].left, cellWidth), floorDiv(boxes[i].top, cellHeight)),
            std::uint32_t(i)};
    std::sort(byCell.begin(), byCell.end());
    std::unordered_map<std::uint64_t, std::pair<std::size_t, std::size_t>> cells;
    cells.reserve(byCell.size());
    for (std::size_t i = 0; i < byCell.size();) {
        std::size_t end = i + 1;
        while (end < byCell.size() && byCell[end].first == byCell[i].first)
            ++end;
        cells.emplace(byCell[i].first, std::make_pair(i, end));
        i = end;
    }
    // A few thousand boxes spread over the kind tell the share as well as all of them; each stops
    // at the first box it meets, so a heap of labels costs a neighbour or two a box.
    constexpr std::size_t kSample = 4096;
    const std::size_t step = std::max<std::size_t>(1, boxes.size() / kSample);
    std::size_t asked = 0, meeting = 0;
    for (std::size_t i = 0; i < boxes.size(); i += step) {
        ++asked;
        const Box &b = boxes[i];
        const int column = floorDiv(b.left, cellWidth), row = floorDiv(b.top, cellHeight);
        bool meets = false;
        for (int dx = -1; dx <= 1 && !meets; ++dx) {
            for (int dy = -1; dy <= 1 && !meets; ++dy) {
                const auto cell =
                    cells.find(cellKey(std::int64_t(column) + dx, std::int64_t(row) + dy));
                if (cell == cells.end())
                    continue;
                for (std::size_t k = cell->second.first; k < cell->second.second && !meets; ++k) {
                    const std::uint32_t other = byCell[k].second;
                    const Box &o = boxes[other];
                    meets = other != i && o.left < b.right && b.left < o.right &&
                            o.top < b.bottom && b.top < o.bottom;
                }
            }
        }
        meeting += meets ? 1 : 0;
    }
    return double(meeting) / double(asked);
}

Glyph *GlyphLayerItem::glyphAt(const QPointF &point) const {
    if (!shown())
        return nullptr;
    // The index answers for a small square around the point; the exact test is the half-open
    // rectangle below.
    std::vector<std::uint32_t> found;
    const_cast<GlyphLayerItem *>(this)->glyphsMeeting(
        QRectF(std::floor(point.x()) - 1, std::floor(point.y()) - 1, 3, 3), found);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        Glyph *glyph = glyphs_[*it];
        if (!glyph->takesPointer())
            continue;
        const QRectF r = glyph->schemeRect();
        if (point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() &&
            point.y() < r.bottom())
            return glyph;
    }
    return nullptr;
}

QRectF GlyphLayerItem::boundingRect() const {
    return QRectF(-kReach, -kReach, 2 * kReach, 2 * kReach);
}

QPainterPath GlyphLayerItem::shape() const {
    // Hits are decided glyph by glyph (contains, collidesWithPath), never by one outline.
    return QPainterPath();
}

bool GlyphLayerItem::contains(const QPointF &point) const {
    return glyphAt(point) != nullptr;
}

bool GlyphLayerItem::collidesWithPath(const QPainterPath &path, Qt::ItemSelectionMode) const {
    // The scene asks with the pixel under the pointer as a 1 x 1 rectangle; the whole rectangle
    // of a glyph counts, also where it is transparent.
    const QRectF area = path.boundingRect();
    if (!shown())
        return false;
    if (area.width() <= 0 || area.height() <= 0)
        return contains(area.topLeft());
    for (auto it = glyphs_.rbegin(); it != glyphs_.rend(); ++it) {
        const Glyph *glyph = *it;
        if (glyph && glyph->isVisible() && glyph->takesPointer() &&
            glyph->schemeRect().intersects(area))
            return true;
    }
    return false;
}

void GlyphLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) {
    if (!shown())
        return;
    const qreal opacity = painter->opacity();
    if (faded_)
        painter->setOpacity(opacity * kFadedOpacity);
    paintArea(*painter, option ? option->exposedRect : boundingRect());
    painter->setOpacity(opacity);
}

void GlyphLayerItem::centres(const QRectF &area, bool columns, std::vector<int> &out) {
    std::vector<std::uint32_t> found;
    glyphsMeeting(area, found);
    out.clear();
    out.reserve(found.size());
    const double low = columns ? area.left() : area.top();
    const double high = columns ? area.right() : area.bottom();
    for (std::uint32_t slot : found) {
        const QRectF r = glyphs_[slot]->schemeRect();
        out.push_back(int(std::clamp(columns ? r.center().x() : r.center().y(), low, high)));
    }
}

namespace {

// Which scheme pixels of an area the backgrounds painted so far (going down from the top glyph)
// cover, a bit each, so that a glyph beneath them need not be painted.
class CoverMask {
public:
    explicit CoverMask(const QRect &area) : area_(area), words_((area.width() + 63) / 64) {
        bits_.assign(std::size_t(words_) * std::size_t(std::max(area.height(), 0)), 0);
    }
    // The bounding rectangle of the pixels of the rectangle within the area that are not
    // covered; empty when all are.
    QRect uncovered(QRect r) const {
        r &= area_;
        int left = r.right() + 1, right = r.left() - 1, top = r.bottom() + 1, bottom = r.top() - 1;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const std::uint64_t *words =
                bits_.data() + std::size_t(y - area_.top()) * std::size_t(words_);
            const int from = r.left() - area_.left(), to = r.right() + 1 - area_.left();
            int first = -1, last = -1;
            for (int w = from / 64; w * 64 < to; ++w) {
                const std::uint64_t open = ~words[w] & mask(w, from, to);
                if (!open)
                    continue;
                if (first < 0)
                    first = 64 * w + std::countr_zero(open);
                last = 64 * w + 63 - std::countl_zero(open);
            }
            if (first < 0)
                continue;
            left = std::min(left, first + area_.left());
            right = std::max(right, last + area_.left());
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        return left <= right ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
    }
    void cover(QRect r) {
        r &= area_;
        for (int y = r.top(); y <= r.bottom(); ++y)
            coverRow(y - area_.top(), r.left() - area_.left(), r.right() + 1 - area_.left());
    }

private:
    // Each bit from `from` up to, not including, `to`, of a row: mask of the bits of word w.
    static std::uint64_t mask(int w, int from, int to) {
        const int lo = std::max(from - 64 * w, 0), hi = std::min(to - 64 * w, 64);
        const std::uint64_t upTo = hi == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << hi) - 1;
        return upTo & ~((std::uint64_t(1) << lo) - 1);
    }
    void coverRow(int row, int from, int to) {
        std::uint64_t *words = bits_.data() + std::size_t(row) * std::size_t(words_);
        for (int w = from / 64; w * 64 < to; ++w)
            words[w] |= mask(w, from, to);
    }
    QRect area_;
    int words_;
    std::vector<std::uint64_t> bits_;
};

// Leaves out of found, which is in stacking order, the glyphs whose rectangles the opaque
// backgrounds of the glyphs above them cover whole within the area, and gives each glyph kept
// the part of the area it need paint (parts, in step with found): all a glyph would paint
// elsewhere is painted over. At a whole ratio a rectangle's device pixels are its pixels times
// the ratio, for a clip and a fill alike; at a fractional one Qt rounds them, so there a
// rectangle is taken a pixel larger and a background a pixel smaller. limit: where the painter
// paints at all (its clip); what of a glyph lies there but outside the area is not known to be
// covered, so such a glyph is painted whole. Nothing is left out (and parts stays empty) for a
// few glyphs.
// It earns its place where glyphs lie thick: without it, a click on the elements' transparency
// box repainted the largest model's view at ratio 2 in 150 to 300 ms instead of 55 to 95 ms
// (the target is 100 ms).
void leaveOutCovered(const std::vector<Glyph *> &glyphs, const QRectF &area, const QRect &limit,
                     qreal ratio, std::vector<std::uint32_t> &found, std::vector<QRect> &parts) {
    parts.clear();
    // The mask costs a pass over the glyphs; a few are painted sooner than looked at. An area
    // too large for a mask (a whole scene rendered, which may reach the end of the pixel range)
    // is measured before it is taken in whole pixels.
    constexpr std::size_t kFewest = 16;
    if (found.size() < kFewest || area.isEmpty() || area.width() * area.height() > double(1 << 26))
        return;
    const QRect bounds = area.toAlignedRect();
    if (bounds.isEmpty())
        return;
    CoverMask mask(bounds);
    const int margin = ratio == std::floor(ratio) ? 0 : 1;
    bool anyCover = false;
    std::size_t kept = found.size();
    parts.resize(found.size());
    for (std::size_t i = found.size(); i-- > 0;) {
        const Glyph *glyph = glyphs[found[i]];
        const QRect own(glyph->Left(), glyph->Top(), glyph->Width(), glyph->Height());
        const QRect touched = own.adjusted(-margin, -margin, margin, margin);
        QRect part = limit;
        if (anyCover && own.isValid() && bounds.contains(touched & limit)) {
            const QRect open = mask.uncovered(touched);
            if (open.isEmpty())
                continue;
            part = open.adjusted(-margin, -margin, margin, margin);
        }
        --kept;
        found[kept] = found[i];
        parts[kept] = part;
        // A glyph being dragged is not painted in its layer.
        if (const std::optional<Glyph::Background> b = glyph->background();
            b && qAlpha(b->colour) == 255 && !glyph->Dragging) {
            mask.cover(b->rect.translated(own.topLeft())
                           .intersected(own)
                           .adjusted(margin, margin, -margin, -margin));
            anyCover = true;
        }
    }
    found.erase(found.begin(), found.begin() + std::ptrdiff_t(kept));
    parts.erase(parts.begin(), parts.begin() + std::ptrdiff_t(kept));
}

} // namespace

void GlyphLayerItem::paintArea(QPainter &painter, const QRectF &area, const QRectF &device) {
    std::vector<std::uint32_t> found;
    glyphsMeeting(area, found);
    const bool clipped = painter.hasClipping();
    const QRectF outerClip = clipped ? painter.clipBoundingRect() : QRectF();
    // What is painted at all, in whole pixels; without a clip, everything.
    constexpr int kFar = 1 << 28;
    const QRect limit =
        clipped ? outerClip.toAlignedRect() : QRect(-kFar, -kFar, 2 * kFar, 2 * kFar);
    std::vector<QRect> parts;
    leaveOutCovered(glyphs_, area, limit,
                    painter.device() ? painter.device()->devicePixelRatio() : 1, found, parts);
    if (found.empty())
        return;
    // One saved state for the whole layer rather than one per glyph: each glyph sets its own pen,
    // brush and clip, and only the translation changes between them.
    painter.save();
    const QTransform base = painter.worldTransform();
    // Straight onto an image of premultiplied pixels, clipped to a rectangle at most.
    QPaintDevice *const target = painter.device();
    const bool direct =
        target && target->devType() == QInternal::Image && painter.paintEngine() &&
        painter.paintEngine()->paintDevice() == target &&
        static_cast<QImage *>(target)->format() == QImage::Format_ARGB32_Premultiplied &&
        (!clipped || painter.clipRegion().rectCount() == 1);
    painter.setFont(glyphFont());
    constexpr int kMaxScratchSide = 2048;
    // The painter of the thread's scratch image, begun at the first glyph that needs it and kept
    // for the others: beginning one costs more than painting a small glyph.
    std::optional<QPainter> scratchPainter;
    // Whether the device's edge would move pixels of the glyph, which its calls tell.
    const auto edgeMoves = [&](Glyph *glyph) {
        static thread_local GlyphRecording recording;
        const int ratio = int(std::ceil(painter.device()->devicePixelRatio()));
        recording.reset(glyph->Width(), glyph->Height(), ratio);
        {
            GlyphCanvas recorder(recording);
            glyph->draw(recorder);
        }
        return recording.cutBy(device.translated(-glyph->schemeRect().topLeft()).toAlignedRect());
    };
    for (std::size_t i = 0; i < found.size(); ++i) {
        Glyph *glyph = glyphs_[found[i]];
        const QRectF r = glyph->schemeRect();
        // What the glyph need paint: the whole clip, or the part that the backgrounds above it
        // leave open.
        const bool limited = clipped || !parts.empty();
        QRectF glyphClip = outerClip;
        if (!parts.empty())
            glyphClip = clipped ? outerClip & QRectF(parts[i]) : QRectF(parts[i]);
        if (!device.isEmpty() && !device.contains(r) && r.width() <= kMaxScratchSide &&
            r.height() <= kMaxScratchSide && !glyph->Dragging && edgeMoves(glyph)) {
            // Painted whole into a scratch image that holds it with room around it, over a copy
            // of what lies beneath it within the area, and that part copied back. The scratch is
            // the thread's own and kept; only the part in the area is copied and painted.
            constexpr int kPad = 16;
            const QRect own = r.toRect();
            QRect back = own & area.toAlignedRect() & device.toAlignedRect();
            if (!parts.empty())
                back &= parts[i];
            auto *image = static_cast<QImage *>(painter.device());
            if (back.isEmpty() || image->format() != QImage::Format_ARGB32_Premultiplied)
                continue;
            QRect padded = own.adjusted(-kPad, -kPad, kPad, kPad);
            const qreal ratio = image->devicePixelRatio();
            const QPoint origin = base.map(QPointF(0, 0)).toPoint();
            // The scratch's corner on a corner of the image's device pixels, which at a
            // fractional ratio only every few scheme pixels are.
            const auto whole = [ratio](int v) { return std::floor(v * ratio) == v * ratio; };
            for (int step = 0; step < 8 && !whole(padded.left() + origin.x()); ++step)
                padded.setLeft(padded.left() - 1);
            for (int step = 0; step < 8 && !whole(padded.top() + origin.y()); ++step)
                padded.setTop(padded.top() - 1);
            const auto toDevice = [ratio](const QRect &rect, const QPoint &corner) {
                return QRectF(QPointF(rect.topLeft() - corner) * ratio, QSizeF(rect.size()) * ratio)
                    .toAlignedRect();
            };
            const QRect inImage = toDevice(back, -origin) & image->rect();
            const QRect inScratch = toDevice(back, padded.topLeft());
            static thread_local QImage scratch;
            const QSize need = toDevice(padded, padded.topLeft()).size();
            if (scratch.width() < need.width() || scratch.height() < need.height() ||
                scratch.devicePixelRatio() != ratio) {
                scratchPainter.reset();
                scratch =
                    QImage(need.expandedTo(scratch.size()), QImage::Format_ARGB32_Premultiplied);
                scratch.setDevicePixelRatio(ratio);
            }
            if (!scratchPainter) {
                scratchPainter.emplace(&scratch);
                scratchPainter->setFont(glyphFont());
            }
            const auto copyRows = [](const QImage &from, const QRect &fromRect, QImage &to,
                                     const QPoint &at) {
                for (int row = 0; row < fromRect.height(); ++row)
                    std::memcpy(to.scanLine(at.y() + row) + std::size_t(at.x()) * 4,
                                from.constScanLine(fromRect.top() + row) +
                                    std::size_t(fromRect.left()) * 4,
                                std::size_t(fromRect.width()) * 4);
            };
            const QRect part(inScratch.topLeft(), inImage.size());
            copyRows(*image, inImage, scratch, part.topLeft());
            scratchPainter->setWorldTransform(
                QTransform::fromTranslate(r.x() - padded.left(), r.y() - padded.top()));
            glyph->paintInLayer(*scratchPainter, QRectF(back), true, true);
            copyRows(scratch, part, *image, inImage.topLeft());
            continue;
        }
        painter.setWorldTransform(QTransform::fromTranslate(r.x(), r.y()) * base);
        glyph->paintInLayer(painter, glyphClip, limited, direct);
    }
    painter.restore();
}

void GlyphLayerItem::mousePressEvent(QGraphicsSceneMouseEvent *event) {
    Glyph *glyph = glyphAt(event->scenePos());
    if (!glyph) {
        event->ignore();
        return;
    }
    pointerGlyph_ = glyph;
    glyph->deliverMouseEvent(event);
    event->accept();
    if (owner_)
        owner_->dragStateOf(glyph);
}

void GlyphLayerItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event) {
    if (Glyph *glyph = pointerGlyph_) {
        glyph->deliverMouseEvent(event);
        if (owner_)
            owner_->dragStateOf(glyph);
    }
}

void GlyphLayerItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event) {
    if (Glyph *glyph = pointerGlyph_) {
        if (event->buttons() == Qt::NoButton)
            pointerGlyph_ = nullptr;
        glyph->deliverMouseEvent(event);
        if (owner_)
            owner_->dragStateOf(glyph);
    }
}

// A double click goes to the glyph under the pointer the way a press does.
void GlyphLayerItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) {
    mousePressEvent(event);
}

SchemeLayers::SchemeLayers(QGraphicsScene &scene) : scene_(scene) {
    for (std::size_t i = 0; i < layerItems_.size(); ++i) {
        layerItems_[i] = new GlyphLayerItem(this, int(i));
        scene_.addItem(layerItems_[i]);
    }
}

SchemeLayers::~SchemeLayers() {
    // The layer items own the glyphs; the arrays only point at them.
    for (GlyphLayerItem *&item : layerItems_) {
        if (item) {
            item->forgetOwner();
            delete item;
            item = nullptr;
        }
    }
}

void SchemeLayers::layerItemGone(GlyphLayerItem *item) {
    // The scene went first and took its items with it; the arrays must not be used again.
    for (GlyphLayerItem *&slot : layerItems_)
        if (slot == item)
            slot = nullptr;
    arElem.clear();
    arNum.clear();
    arSila.clear();
    arOpora.clear();
    arZnacenie.clear();
}

void SchemeLayers::addGlyph(Glyph *glyph) {
    GlyphLayerItem *item = layerItems_[std::size_t(stackingIndexOf(glyph->type()))];
    if (item)
        item->add(glyph);
}

void SchemeLayers::destroyGlyph(Glyph *glyph) {
    delete glyph;
}

int SchemeLayers::kindOfType(int glyphType) {
    return stackingIndexOf(glyphType);
}

void SchemeLayers::prepareKind(int kind) {
    if (GlyphLayerItem *item = layerItems_[std::size_t(kind)])
        item->prepareIndex();
}

std::vector<int> SchemeLayers::kindCuts(int kind, const QRect &area, bool columns, int parts) {
    const int from = columns ? area.left() : area.top();
    const int side = columns ? area.width() : area.height();
    std::vector<int> cuts;
    for (int part = 1; part < parts; ++part)
        cuts.push_back(from + side * part / parts);
    GlyphLayerItem *item = layerItems_[std::size_t(kind)];
    if (!item || parts < 2)
        return cuts;
    std::vector<int> centres;
    item->centres(QRectF(area), columns, centres);
    if (centres.size() < std::size_t(parts))
        return cuts;
    // At the quantiles of the centres, each cut at least a pixel past the one before.
    for (int part = 1; part < parts; ++part) {
        const auto at = centres.begin() +
                        std::ptrdiff_t(centres.size() * std::size_t(part) / std::size_t(parts));
        std::nth_element(centres.begin(), at, centres.end());
        const int low = part == 1 ? from + 1 : cuts[std::size_t(part - 2)] + 1;
        const int high = from + side - (parts - part);
        cuts[std::size_t(part - 1)] = std::clamp(*at, low, std::max(low, high));
    }
    return cuts;
}

void SchemeLayers::paintArea(QPainter &painter, const QRectF &area) {
    for (int kind = 0; kind < kindCount(); ++kind)
        if (kindShown(kind))
            paintKind(painter, area, kind);
}

bool SchemeLayers::holdsKind(int kind) const {
    const GlyphLayerItem *item = layerItems_[std::size_t(kind)];
    return item && !item->empty();
}

template <class Change> void SchemeLayers::changeShown(int kind, Change change) {
    GlyphLayerItem *item = layerItems_[std::size_t(kind)];
    if (!item)
        return;
    const bool before = item->shown();
    change(*item);
    if (item->shown() == before)
        return;
    if (listener_.shownChanged)
        listener_.shownChanged(kind);
    item->update();
}

void SchemeLayers::setKindShown(int kind, bool shown) {
    changeShown(kind, [shown](GlyphLayerItem &item) { item.setShown(shown); });
}

void SchemeLayers::setKindVeiled(int kind, bool veiled) {
    changeShown(kind, [veiled](GlyphLayerItem &item) { item.setVeiled(veiled); });
}

void SchemeLayers::setKindFaded(int kind, bool faded) {
    GlyphLayerItem *item = layerItems_[std::size_t(kind)];
    if (!item || item->faded() == faded)
        return;
    item->setFaded(faded);
    if (listener_.shownChanged)
        listener_.shownChanged(kind);
    item->update();
}

bool SchemeLayers::kindFaded(int kind) const {
    const GlyphLayerItem *item = layerItems_[std::size_t(kind)];
    return item && item->faded();
}

bool SchemeLayers::kindVeiled(int kind) const {
    const GlyphLayerItem *item = layerItems_[std::size_t(kind)];
    return item && item->veiled();
}

QRect SchemeLayers::extent() const {
    QRect all;
    for (const GlyphLayerItem *item : layerItems_)
        if (item)
            all |= item->extent();
    return all;
}

double SchemeLayers::overlappingShare(int kind) const {
    const GlyphLayerItem *item = layerItems_[std::size_t(kind)];
    return item ? item->overlappingShare() : 0;
}

bool SchemeLayers::kindShown(int kind) const {
    const GlyphLayerItem *item = layerItems_[std::size_t(kind)];
    return item && item->shown();
}

void SchemeLayers::paintKind(QPainter &painter, const QRectF &area, int kind,
                             const QRectF &device) {
    if (GlyphLayerItem *item = layerItems_[std::size_t(kind)])
        item->paintArea(painter, area, device);
}

bool SchemeLayers::holdEverySceneItem() const {
    const auto present = std::count_if(layerItems_.begin(), layerItems_.end(),
                                       [](const GlyphLayerItem *item) { return item != nullptr; });
    return scene_.items().size() == present;
}

void SchemeLayers::areaChanged(const GlyphLayerItem *item, const QRectF &area) {
    if (!listener_.changed || area.isEmpty())
        return;
    for (std::size_t kind = 0; kind < layerItems_.size(); ++kind)
        if (layerItems_[kind] == item)
            listener_.changed(int(kind), area);
}

void SchemeLayers::dragStateOf(const Glyph *glyph) {
    const bool dragging = glyph && glyph->Dragging;
    const QRectF outline = dragging ? glyph->schemeRect() : QRectF();
    if (glyph && !dragging && glyph != dragged_)
        return;
    dragged_ = dragging ? glyph : nullptr;
    if (outline == dragOutline_)
        return;
    const QRectF before = std::exchange(dragOutline_, outline);
    if (dragListener_)
        dragListener_(before, outline);
}

void SchemeLayers::holdRepaints() {
    for (GlyphLayerItem *item : layerItems_)
        if (item)
            item->holdRepaints();
}

void SchemeLayers::releaseRepaints() {
    for (GlyphLayerItem *item : layerItems_)
        if (item)
            item->releaseRepaints();
}

std::vector<Glyph *> SchemeLayers::glyphsInStackingOrder() const {
    std::vector<Glyph *> glyphs;
    for (const GlyphLayerItem *item : layerItems_)
        if (item)
            item->collect(glyphs);
    return glyphs;
}

} // namespace strovik
