#include "scheme/schemeraster.h"

#include "scheme/glyphlayeritem.h"
#include "scheme/layers.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRectF>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>

#include <sys/mman.h>

namespace strovik {

namespace {

// Past this many changes of a kind before a paint (a build, a scale change moves every glyph),
// the kind is stale whole: adding each rectangle to a region would cost more than the paint.
constexpr int kMaxReports = 256;

// The threads that paint beside the calling one, for the program. They stay, each keeping its own
// fonts and glyph caches, which take a while to fill, and end before the application object goes,
// so that what they keep is released while Qt still stands.
QThreadPool &helpers() {
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setExpiryTimeout(-1);
        p->setMaxThreadCount(1);
        qAddPostRoutine([] { helpers().waitForDone(); });
        return p;
    }();
    return *pool;
}

// A picture's pixels over the scheme rectangle at the ratio, for a painter of its own: several
// threads paint parts of one picture at once, each through its own image over the same pixels.
QImage over(uchar *bits, const QImage &picture, qreal ratio) {
    QImage image(bits, picture.width(), picture.height(), picture.bytesPerLine(), picture.format());
    image.setDevicePixelRatio(ratio);
    return image;
}

// The same, only read, in device pixels.
QImage readOnly(const QImage &picture) {
    return QImage(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(),
                  picture.format());
}

// The device rectangle of a scheme rectangle in an image whose top-left is the scheme point
// origin.
QRect deviceRect(const QRect &scheme, const QPoint &origin, qreal ratio) {
    const QRectF r(QPointF(scheme.topLeft() - origin) * ratio, QSizeF(scheme.size()) * ratio);
    return r.toAlignedRect();
}

} // namespace

SchemeRaster::SchemeRaster(SchemeLayers &layers) : layers_(layers) {
    setThreads(std::min(4, QThread::idealThreadCount()));
}

void SchemeRaster::setThreads(int threads) {
    threads_ = std::max(1, threads);
    if (helpers().maxThreadCount() < threads_ - 1)
        helpers().setMaxThreadCount(threads_ - 1);
}

void SchemeRaster::clear() {
    for (Kind &kind : kinds_)
        kind = Kind();
    composite_ = QImage();
    compositeStale_ = QRegion();
    capacity_ = painted_ = QRect();
}

QRegion SchemeRaster::staleOf(int kind) const {
    const Kind &k = kinds_[std::size_t(kind)];
    return k.wholeStale ? QRegion(painted_) : k.stale;
}

void SchemeRaster::changed(int kind, const QRectF &area) {
    if (painted_.isEmpty() || kind < 0 || kind >= kKinds)
        return;
    // The rectangle in whole pixels, within the range a QRect holds.
    const QRectF bounded = area & QRectF(painted_);
    if (bounded.isEmpty())
        return;
    const QRect r = bounded.toAlignedRect() & painted_;
    Kind &k = kinds_[std::size_t(kind)];
    if (!k.wholeStale && (++k.reports > kMaxReports || r == painted_)) {
        k.wholeStale = true;
        k.stale = QRegion();
    } else if (!k.wholeStale) {
        k.stale += r;
    }
    if (k.wholeStale)
        compositeStale_ = painted_;
    else
        compositeStale_ += r;
}

void SchemeRaster::shownChanged() {
    compositeStale_ = painted_;
}

namespace {

// The pages of a picture, mapped from the system rather than the heap.
struct PictureMapping {
    void *bits;
    std::size_t bytes;
};

void unmapPicture(void *info) {
    auto *mapping = static_cast<PictureMapping *>(info);
    ::munmap(mapping->bits, mapping->bytes);
    delete mapping;
}

} // namespace

QImage SchemeRaster::newPicture() const {
    // Transparent, all bits clear, as pages fresh from the system already are. They are asked for
    // in huge pages where the system has them: the first paint after a build touches every page
    // of the view's rows, and a fault per 4 KiB page cost more than the painting of some kinds
    // (open at ratio 2: 650 ms with small pages, 470 ms with huge ones).
    const QSize size = (QSizeF(capacity_.size()) * ratio_).toSize();
    const qsizetype line = qsizetype(size.width()) * 4;
    const std::size_t bytes = std::size_t(line) * std::size_t(size.height());
    if (bytes == 0)
        return QImage();
    void *bits = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bits == MAP_FAILED)
        return QImage();
    ::madvise(bits, bytes, MADV_HUGEPAGE);
    auto *mapping = new (std::nothrow) PictureMapping{bits, bytes};
    if (!mapping) {
        ::munmap(bits, bytes);
        return QImage();
    }
    QImage image(static_cast<uchar *>(bits), size.width(), size.height(), line,
                 QImage::Format_ARGB32_Premultiplied, unmapPicture, mapping);
    image.setDevicePixelRatio(ratio_);
    return image;
}

void SchemeRaster::markStale(const QRegion &region) {
    for (Kind &kind : kinds_)
        if (!kind.wholeStale)
            kind.stale += region;
    compositeStale_ += region;
}

void SchemeRaster::placeOver(const QRect &view, qreal ratio) {
    const QRect wanted = view.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    // At a fractional ratio a scheme point lands on a device pixel's edge only every few pixels:
    // the pictures serve a view whose corner lies on one of their device pixels' corners.
    const auto whole = [ratio](int v) { return std::floor(v * ratio) == v * ratio; };
    const QPoint offset = view.topLeft() - capacity_.topLeft();
    // When no picture holds anything good (after a scale change or a build), the view is painted
    // afresh wherever it now lies, and only the view: not the part the pictures held as well.
    if (std::all_of(kinds_.begin(), kinds_.end(),
                    [](const Kind &k) { return k.wholeStale || k.picture.isNull(); }))
        painted_ = QRect();
    if (ratio != ratio_ || capacity_.isEmpty() || capacity_.width() < view.width() ||
        capacity_.height() < view.height() || !capacity_.intersects(view) || !whole(offset.x()) ||
        !whole(offset.y())) {
        // Afresh; pictures of the same size are kept for their memory, all of them stale below.
        if (ratio != ratio_ || wanted.size() != capacity_.size()) {
            clear();
        } else {
            for (Kind &kind : kinds_)
                kind.stale = QRegion();
            compositeStale_ = QRegion();
            painted_ = QRect();
        }
        ratio_ = ratio;
        capacity_ = wanted;
    } else if (!capacity_.contains(view)) {
        // The pictures move with the view; what they held of the new capacity stays.
        const QRect kept = painted_ & wanted;
        const QRect from = deviceRect(kept, capacity_.topLeft(), ratio_);
        const QPoint to = deviceRect(kept, wanted.topLeft(), ratio_).topLeft();
        capacity_ = wanted;
        // A picture that holds nothing good keeps its memory where it is: it is cleared where
        // it is painted.
        const auto move = [&](QImage &image, const QRegion &stale) {
            if (image.isNull() || (QRegion(kept) - stale).isEmpty())
                return;
            QImage moved = newPicture();
            const int rowBytes = std::min(from.width(), moved.width() - to.x()) * 4;
            for (int row = 0; row < from.height() && to.y() + row < moved.height(); ++row)
                std::memcpy(moved.scanLine(to.y() + row) + std::size_t(to.x()) * 4,
                            image.constScanLine(from.top() + row) + std::size_t(from.left()) * 4,
                            std::size_t(std::max(rowBytes, 0)));
            image = std::move(moved);
        };
        for (Kind &kind : kinds_) {
            move(kind.picture, kind.wholeStale ? QRegion(painted_) : kind.stale);
            kind.stale &= kept;
        }
        move(composite_, compositeStale_);
        compositeStale_ &= kept;
        painted_ = kept;
    }
    if (painted_.isEmpty() || !painted_.intersects(view)) {
        painted_ = view;
        for (Kind &kind : kinds_) {
            kind.stale = QRegion();
            kind.wholeStale = true;
        }
        compositeStale_ = painted_;
        return;
    }
    const QRect grown = painted_.united(view);
    if (grown != painted_) {
        const QRegion added = QRegion(grown) - QRegion(painted_);
        painted_ = grown;
        markStale(added);
    }
}

void SchemeRaster::freshen(const QRect &area) {
    struct Task {
        int kind;
        QRect rect;
        // Whether the picture was made for this paint, transparent all over.
        bool fresh;
    };
    std::vector<Task> tasks;
    std::array<uchar *, kKinds> bits{};
    // Bands of a large part are painted at once by several threads; at a ratio of whole device
    // pixels only, so that no device pixel lies in two bands.
    const bool bands = threads_ > 1 && ratio_ == std::floor(ratio_);
    for (int k = 0; k < kKinds; ++k) {
        // A hidden kind stays stale until it is shown: the view does not need it before.
        if (!layers_.kindShown(k))
            continue;
        Kind &kind = kinds_[std::size_t(k)];
        const QRegion stale = (kind.wholeStale ? QRegion(painted_) : kind.stale) & area;
        if (stale.isEmpty())
            continue;
        kind.stale = (kind.wholeStale ? QRegion(painted_) : kind.stale) - stale;
        kind.wholeStale = false;
        kind.reports = 0;
        const bool fresh = kind.picture.isNull();
        if (fresh) {
            // A kind with no glyph is transparent everywhere, as an unmade picture stands for.
            if (!layers_.holdsKind(k))
                continue;
            kind.picture = newPicture();
        }
        layers_.prepareKind(k);
        bits[std::size_t(k)] = kind.picture.bits();
        constexpr int kMaxRects = 16;
        std::vector<QRect> rects(stale.begin(), stale.end());
        if (rects.size() > std::size_t(kMaxRects))
            rects = {stale.boundingRect()};
        for (const QRect &r : rects) {
            // Cut across the longer side into a part for each thread, each holding about as
            // many glyphs: a strip a scroll step uncovers is shared out too. A glyph that two
            // parts meet is painted in both, so the parts are few.
            constexpr int kBandSide = 64;
            const bool rows = r.height() >= r.width();
            const int side = rows ? r.height() : r.width();
            const int count = bands ? std::clamp(side / kBandSide, 1, threads_) : 1;
            std::vector<int> cuts = layers_.kindCuts(k, r, !rows, count);
            cuts.insert(cuts.begin(), rows ? r.top() : r.left());
            cuts.push_back(rows ? r.top() + r.height() : r.left() + r.width());
            for (std::size_t band = 0; band + 1 < cuts.size(); ++band) {
                const int from = cuts[band], to = cuts[band + 1];
                tasks.push_back({k,
                                 rows ? QRect(r.left(), from, r.width(), to - from)
                                      : QRect(from, r.top(), to - from, r.height()),
                                 fresh});
            }
        }
    }
    const auto paintTask = [&](const Task &task) {
        QImage image =
            over(bits[std::size_t(task.kind)], kinds_[std::size_t(task.kind)].picture, ratio_);
        QPainter painter(&image);
        painter.translate(-capacity_.topLeft());
        painter.setClipRect(task.rect);
        if (!task.fresh) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(task.rect, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        layers_.paintKind(painter, task.rect, task.kind, QRectF(capacity_));
    };
    if (!tasks.empty()) {
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i = next++; i < tasks.size(); i = next++)
                paintTask(tasks[i]);
        };
        const int helping = std::min<int>(threads_ - 1, int(tasks.size()) - 1);
        QSemaphore done;
        for (int h = 0; h < helping; ++h)
            helpers().start([&] {
                work();
                done.release();
            });
        work();
        done.acquire(helping);
    }

    const QRegion composite = compositeStale_ & area;
    if (composite.isEmpty())
        return;
    compositeStale_ -= composite;
    if (composite_.isNull())
        composite_ = newPicture();
    // In device pixels, each picture copied as it is.
    QImage target = over(composite_.bits(), composite_, 1);
    QPainter painter(&target);
    for (const QRect &r : composite) {
        const QRect device = deviceRect(r, capacity_.topLeft(), ratio_);
        painter.fillRect(device, Qt::white);
        for (int k = 0; k < kKinds; ++k) {
            const QImage &picture = kinds_[std::size_t(k)].picture;
            if (picture.isNull() || !layers_.kindShown(k))
                continue;
            painter.setOpacity(layers_.kindFaded(k) ? GlyphLayerItem::kFadedOpacity : 1.0);
            painter.drawImage(device.topLeft(), readOnly(picture), device);
        }
    }
}

void SchemeRaster::paint(QPainter &painter, const QRect &view, const QRect &area,
                         const QPoint &target, qreal ratio) {
    if (view.isEmpty())
        return;
    placeOver(view, ratio);
    freshen(view);
    const QRect shown = area & painted_;
    if (shown.isEmpty())
        return;
    const QRect source = deviceRect(shown, capacity_.topLeft(), ratio_);
    painter.drawImage(
        QRectF(QPointF(target + (shown.topLeft() - area.topLeft())), QSizeF(shown.size())),
        composite_, QRectF(source));
}

} // namespace strovik
