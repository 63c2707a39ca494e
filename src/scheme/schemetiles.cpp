#include "scheme/schemetiles.h"

#include "scheme/layers.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace strovik {

namespace {

// Beyond this many tiles (32 MiB) the kept ones are dropped and painted again when shown.
constexpr int kMaxTiles = 128;

int floorDiv(std::int64_t value, int side) {
    return int(value >= 0 ? value / side : -((-value + side - 1) / side));
}

} // namespace

SchemeTiles::SchemeTiles(SchemeLayers &layers) : layers_(layers) {
    layers_.setAreaListener([this](const QRectF &area) { invalidate(area); });
}

SchemeTiles::~SchemeTiles() {
    layers_.setAreaListener({});
}

bool SchemeTiles::standsForScene() const {
    return layers_.holdEverySceneItem();
}

void SchemeTiles::invalidateAll() {
    for (auto it = tiles_.begin(); it != tiles_.end(); ++it) {
        const int column = int(it.key() >> 32);
        const int row = int(std::int32_t(std::uint32_t(it.key())));
        it->stale = tileRect(column, row);
    }
}

void SchemeTiles::invalidate(const QRectF &area) {
    if (tiles_.isEmpty() || area.isEmpty())
        return;
    // Whole pixels that the rectangle touches, within the range the tiles can cover.
    constexpr double kLimit = double(1 << 29);
    const std::int64_t left = std::int64_t(std::floor(std::clamp(area.left(), -kLimit, kLimit)));
    const std::int64_t top = std::int64_t(std::floor(std::clamp(area.top(), -kLimit, kLimit)));
    const std::int64_t right = std::int64_t(std::ceil(std::clamp(area.right(), -kLimit, kLimit)));
    const std::int64_t bottom =
        std::int64_t(std::ceil(std::clamp(area.bottom(), -kLimit, kLimit)));
    if (right <= left || bottom <= top)
        return;
    const QRect pixels(int(left), int(top), int(right - left), int(bottom - top));
    const int c0 = floorDiv(left, kTileSide), c1 = floorDiv(right - 1, kTileSide);
    const int r0 = floorDiv(top, kTileSide), r1 = floorDiv(bottom - 1, kTileSide);
    const auto mark = [&pixels](Tile &tile, int column, int row) {
        tile.stale |= pixels & tileRect(column, row);
    };
    if (std::int64_t(c1 - c0 + 1) * (r1 - r0 + 1) > tiles_.size()) {
        for (auto it = tiles_.begin(); it != tiles_.end(); ++it) {
            const int column = int(it.key() >> 32);
            const int row = int(std::int32_t(std::uint32_t(it.key())));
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

QRect SchemeTiles::staleAt(const QPoint &schemePoint) const {
    const int column = floorDiv(schemePoint.x(), kTileSide);
    const int row = floorDiv(schemePoint.y(), kTileSide);
    auto it = tiles_.constFind(keyOf(column, row));
    return it == tiles_.constEnd() ? tileRect(column, row) : it->stale;
}

void SchemeTiles::refresh(Tile &tile, const QRect &needed) {
    if (!tile.stale.intersects(needed))
        return;
    // Only what is shown is painted, as long as the rest of the stale part stays one rectangle
    // (always so for the tiles at the edges of the view); otherwise all of it.
    QRect area = tile.stale;
    QRect rest;
    if (!needed.contains(tile.stale)) {
        const QRegion remainder = QRegion(tile.stale) - needed;
        if (remainder.rectCount() == 1) {
            area = tile.stale & needed;
            rest = remainder.boundingRect();
        }
    }
    const QPoint origin(floorDiv(area.left(), kTileSide) * kTileSide,
                        floorDiv(area.top(), kTileSide) * kTileSide);
    QPainter painter(&tile.image);
    painter.translate(-origin);
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);
    layers_.paintArea(painter, QRectF(area));
    tile.stale = rest;
}

void SchemeTiles::paint(QPainter &painter, const QRect &area, const QPoint &target) {
    if (area.isEmpty())
        return;
    const int c0 = floorDiv(area.left(), kTileSide), c1 = floorDiv(area.right(), kTileSide);
    const int r0 = floorDiv(area.top(), kTileSide), r1 = floorDiv(area.bottom(), kTileSide);
    if (tiles_.size() + std::int64_t(c1 - c0 + 1) * (r1 - r0 + 1) > kMaxTiles)
        tiles_.clear();
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) {
            const QRect rect = tileRect(column, row);
            auto it = tiles_.find(keyOf(column, row));
            if (it == tiles_.end()) {
                Tile tile;
                tile.image = QImage(kTileSide, kTileSide, QImage::Format_ARGB32_Premultiplied);
                tile.stale = rect;
                it = tiles_.insert(keyOf(column, row), std::move(tile));
            }
            const QRect part = rect & area;
            refresh(*it, part);
            painter.drawImage(target + (part.topLeft() - area.topLeft()), it->image,
                              part.translated(-rect.topLeft()));
        }
}

} // namespace strovik
