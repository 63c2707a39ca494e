#include "scheme/glyphpicture.h"

#include "scheme/glyph.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <atomic>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace strovik {

namespace {

enum Op : char32_t { kPen = 1, kBrush, kBrushClear, kMove, kLine, kFill, kFigure, kText };

// Glyphs larger than this are drawn directly: few, and their pictures would take memory.
constexpr int kMaxSide = 256;
// The pixels a thread keeps in pictures before it forgets them all (4 bytes each).
constexpr std::size_t kMaxPixels = std::size_t(6) << 20;

std::atomic<bool> picturesUsed{true};

// Source over, as Qt lays a premultiplied pixel over another: each channel of the pixel beneath
// times 255 less the alpha above, divided by 255 and rounded as Qt rounds, plus the pixel above.
// A pixel above that is opaque replaces the one beneath, a transparent one leaves it.
inline QRgb byteMul(QRgb x, unsigned a) {
    std::uint64_t t = ((std::uint64_t(x) | (std::uint64_t(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return QRgb(t) | QRgb(t >> 24);
}

// A run of pixels laid one at a time, where the processor has no eight-pixel registers (x86-64
// processors have had them since 2013, the smallest Atom-class ones since 2021).
void sourceOverPlain(const QRgb *source, QRgb *target, int count) {
    for (int i = 0; i < count; ++i)
        target[i] = source[i] + byteMul(target[i], qAlpha(~source[i]));
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at once, the same arithmetic in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i overEight(__m256i s, __m256i d) {
    const __m256i rbMask = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i a = _mm256_srli_epi32(_mm256_xor_si256(s, _mm256_set1_epi32(-1)), 24);
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), a);
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(d, rbMask), a);
    rb = _mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half);
    ag = _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half);
    return _mm256_add_epi32(
        s, _mm256_or_si256(_mm256_andnot_si256(rbMask, ag), _mm256_srli_epi16(rb, 8)));
}

#endif

// Where a picture is laid: its pixels and the image's, the device point of its corner and the
// device rectangle within which it is laid.
struct Laying {
    const uchar *sourceBits;
    qsizetype sourceLine;
    uchar *targetBits;
    qsizetype targetLine;
    QPoint corner;
    QRect bounds;
};

// Lays the runs, copying the opaque ones and blending the others with Blend.
template <typename Blend>
__attribute__((always_inline)) inline void layRuns(const LaidPicture::Run *runs, std::size_t count,
                                                   const Laying &at, Blend blend) {
    for (const LaidPicture::Run *run = runs; run != runs + count; ++run) {
        const int y = at.corner.y() + run->row;
        if (y < at.bounds.top() || y > at.bounds.bottom())
            continue;
        const int from = std::max(at.corner.x() + run->from, at.bounds.left());
        const int to = std::min(at.corner.x() + run->to, at.bounds.right() + 1);
        if (from >= to)
            continue;
        const auto *source = reinterpret_cast<const QRgb *>(
                                 at.sourceBits + std::ptrdiff_t(run->row) * at.sourceLine) +
                             (from - at.corner.x());
        auto *target =
            reinterpret_cast<QRgb *>(at.targetBits + std::ptrdiff_t(y) * at.targetLine) + from;
        if (run->opaque)
            std::memcpy(target, source, std::size_t(to - from) * 4);
        else
            blend(source, target, to - from);
    }
}

void layRunsPlain(const LaidPicture::Run *runs, std::size_t count, const Laying &at) {
    layRuns(runs, count, at, sourceOverPlain);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Where the processor has them, eight at once; the last few through a mask, which neither reads
// nor writes a pixel past the count.
struct WideBlend {
    __attribute__((target("avx2"))) void operator()(const QRgb *source, QRgb *target,
                                                    int count) const {
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(source + i));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(target + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(target + i), overEight(s, d));
        }
        if (i < count) {
            const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i),
                                                    _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            const auto *from = reinterpret_cast<const int *>(source + i);
            auto *to = reinterpret_cast<int *>(target + i);
            _mm256_maskstore_epi32(
                to, mask,
                overEight(_mm256_maskload_epi32(from, mask), _mm256_maskload_epi32(to, mask)));
        }
    }
};

__attribute__((target("avx2"))) void layRunsWide(const LaidPicture::Run *runs, std::size_t count,
                                                 const Laying &at) {
    layRuns(runs, count, at, WideBlend());
}
#endif

using LayRuns = void (*)(const LaidPicture::Run *, std::size_t, const Laying &);

LayRuns widestLayRuns() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2"))
        return layRunsWide;
#endif
    return layRunsPlain;
}

std::atomic<LayRuns> layRunsUsed{widestLayRuns()};

struct Pictures {
    // The calls compared as bytes: the character-by-character comparison of such strings costs
    // several times more.
    struct SameCalls {
        bool operator()(const std::u32string &a, const std::u32string &b) const {
            return a.size() == b.size() &&
                   std::memcmp(a.data(), b.data(), a.size() * sizeof(char32_t)) == 0;
        }
    };
    std::unordered_map<std::u32string, LaidPicture, std::hash<std::u32string>, SameCalls> byCalls;
    std::size_t pixels = 0;
    // The calls met once and not pictured yet: a glyph unlike any other (a node number) is drawn
    // directly, and only a look met again gets a picture.
    std::unordered_set<std::size_t> seenOnce;
};
// How many looks are remembered as met once before they are all forgotten.
constexpr std::size_t kMaxSeenOnce = std::size_t(1) << 16;

Pictures &pictures() {
    static thread_local Pictures kept;
    return kept;
}

} // namespace

LaidPicture::LaidPicture(QImage image) : image_(std::move(image)) {
    // A row is cut where it has a long stretch of transparent pixels, which are passed over, and
    // around a long stretch of opaque ones, which are copied; shorter stretches cost less laid
    // with the rest than started apart.
    constexpr int kGap = 16;
    constexpr int kCopy = 16;
    for (int y = 0; y < image_.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image_.constScanLine(y));
        const int width = image_.width();
        // The length of the stretch from x whose pixels have the alpha a.
        const auto stretch = [&](int x, int a) {
            int end = x;
            while (end < width && qAlpha(row[end]) == a)
                ++end;
            return end - x;
        };
        int x = 0, blendFrom = -1;
        const auto endBlend = [&](int at) {
            if (blendFrom >= 0 && blendFrom < at)
                runs_.push_back({y, blendFrom, at, false});
            blendFrom = -1;
        };
        while (x < width) {
            const int alpha = qAlpha(row[x]);
            const int length = alpha == 0 || alpha == 255 ? stretch(x, alpha) : 1;
            if (alpha == 0 && (length >= kGap || blendFrom < 0 || x + length == width)) {
                endBlend(x);
            } else if (alpha == 255 && length >= kCopy) {
                endBlend(x);
                runs_.push_back({y, x, x + length, true});
            } else if (blendFrom < 0) {
                blendFrom = x;
            }
            x += length;
        }
        endBlend(width);
    }
}

void LaidPicture::layOver(QImage &image, const QPoint &corner, const QRect &clip) const {
    const QRect bounds = clip & image.rect() & image_.rect().translated(corner);
    if (bounds.isEmpty())
        return;
    // The rows by address: a scan line asked of the image checks each time that it is not shared.
    const Laying at{image_.constBits(),
                    image_.bytesPerLine(),
                    image.bits(),
                    image.bytesPerLine(),
                    corner,
                    bounds};
    layRunsUsed.load(std::memory_order_relaxed)(runs_.data(), runs_.size(), at);
}

int pictureRatio(const QPainter &painter) {
    // The engine's device is the one painted on, also when a widget is rendered into an image.
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice())
        return 0;
    const qreal ratio = engine->paintDevice()->devicePixelRatioF();
    const QTransform &t = painter.worldTransform();
    const bool whole = t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
                       t.dy() == std::floor(t.dy()) &&
                       !painter.testRenderHint(QPainter::Antialiasing);
    return whole && ratio >= 1 && ratio <= 8 && ratio == std::floor(ratio) ? int(ratio) : 0;
}

void setGlyphPicturesUsed(bool used) {
    picturesUsed = used;
}

void setGlyphPicturesLaidWide(bool wide) {
    layRunsUsed = wide ? widestLayRuns() : layRunsPlain;
}

void GlyphRecording::reset(int width, int height, int ratio) {
    calls_.clear();
    width_ = width;
    height_ = height;
    penX_ = penY_ = 0;
    pictured_ = true;
    put(0, {width, height, ratio});
}

void GlyphRecording::put(char32_t op, std::initializer_list<std::int32_t> values) {
    calls_.push_back(op);
    for (std::int32_t v : values)
        calls_.push_back(char32_t(std::uint32_t(v)));
}

bool GlyphRecording::reaches(int x, int y) const {
    return x < -kReach || y < -kReach || x > width_ + kReach || y > height_ + kReach;
}

void GlyphRecording::setPen(const QColor &colour, int width) {
    put(kPen, {std::int32_t(colour.rgba()), width});
}

void GlyphRecording::setBrush(const QColor &colour) {
    put(kBrush, {std::int32_t(colour.rgba())});
}

void GlyphRecording::setBrushClear() {
    put(kBrushClear, {});
}

void GlyphRecording::moveTo(int x, int y) {
    put(kMove, {x, y});
    penX_ = x;
    penY_ = y;
}

void GlyphRecording::lineTo(int x, int y) {
    put(kLine, {x, y});
    if (reaches(penX_, penY_) || reaches(x, y))
        pictured_ = false;
    penX_ = x;
    penY_ = y;
}

void GlyphRecording::fillRect(int x1, int y1, int x2, int y2, const QColor &colour) {
    put(kFill, {x1, y1, x2, y2, std::int32_t(colour.rgba())});
}

void GlyphRecording::figure(int kind, int x1, int y1, int x2, int y2) {
    put(kFigure, {kind, x1, y1, x2, y2});
    if (reaches(x1, y1) || reaches(x2, y2))
        pictured_ = false;
}

void GlyphRecording::textOut(int x, int y, const QString &text, bool repeats) {
    put(kText, {x, y, repeats, std::int32_t(text.size())});
    for (QChar c : text)
        calls_.push_back(c.unicode());
}

void GlyphRecording::replay(GlyphCanvas &canvas) const {
    const auto value = [this](std::size_t at) { return std::int32_t(std::uint32_t(calls_[at])); };
    const auto colour = [&](std::size_t at) { return QColor::fromRgba(QRgb(value(at))); };
    std::size_t at = 4; // past the size and ratio
    while (at < calls_.size()) {
        switch (calls_[at]) {
        case kPen:
            canvas.setPen(colour(at + 1), value(at + 2));
            at += 3;
            break;
        case kBrush:
            canvas.setBrush(colour(at + 1));
            at += 2;
            break;
        case kBrushClear:
            canvas.setBrushClear();
            at += 1;
            break;
        case kMove:
            canvas.moveTo(value(at + 1), value(at + 2));
            at += 3;
            break;
        case kLine:
            canvas.lineTo(value(at + 1), value(at + 2));
            at += 3;
            break;
        case kFill:
            canvas.fillRect(value(at + 1), value(at + 2), value(at + 3), value(at + 4),
                            colour(at + 5));
            at += 6;
            break;
        case kFigure:
            if (value(at + 1) == 0)
                canvas.ellipse(value(at + 2), value(at + 3), value(at + 4), value(at + 5));
            else
                canvas.rectangle(value(at + 2), value(at + 3), value(at + 4), value(at + 5));
            at += 6;
            break;
        case kText: {
            const int length = value(at + 4);
            QString text(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i)
                text[i] = QChar(char16_t(calls_[at + 5 + std::size_t(i)]));
            canvas.textOut(value(at + 1), value(at + 2), text, value(at + 3) != 0);
            at += 5 + std::size_t(length);
            break;
        }
        default:
            return;
        }
    }
}

bool GlyphRecording::cutBy(const QRect &keep) const {
    const auto value = [this](std::size_t at) { return std::int32_t(std::uint32_t(calls_[at])); };
    // Whether what a pen of the width draws about the rectangle of the two points stays inside.
    const auto inside = [&keep](int x1, int y1, int x2, int y2, int pen) {
        const int reach = std::max(pen, 1) + 1;
        return keep.contains(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                                   QPoint(std::max(x1, x2), std::max(y1, y2)))
                                 .adjusted(-reach, -reach, reach, reach));
    };
    int pen = 1, x = 0, y = 0;
    std::size_t at = 4; // past the size and ratio
    while (at < calls_.size()) {
        switch (calls_[at]) {
        case kPen:
            pen = value(at + 2);
            at += 3;
            break;
        case kBrush:
            at += 2;
            break;
        case kBrushClear:
            at += 1;
            break;
        case kMove:
            x = value(at + 1);
            y = value(at + 2);
            at += 3;
            break;
        case kLine: {
            // As GlyphCanvas::lineTo draws: a thin straight line and a straight bar as fills.
            const int toX = value(at + 1), toY = value(at + 2);
            const bool straight = (toX == x) != (toY == y);
            if (!(straight && (pen <= 1 || pen == 4)) && !inside(x, y, toX, toY, pen))
                return true;
            x = toX;
            y = toY;
            at += 3;
            break;
        }
        case kFill:
            at += 6;
            break;
        case kFigure:
            if (!inside(value(at + 2), value(at + 3), value(at + 4), value(at + 5), pen))
                return true;
            at += 6;
            break;
        case kText:
            // How far a text reaches is not written down.
            return true;
        default:
            return true;
        }
    }
    return false;
}

bool paintGlyphPicture(QPainter &painter, int width, int height,
                       const std::function<void(GlyphCanvas &)> &record, const QRectF *directClip) {
    if (!picturesUsed || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    const int ratio = pictureRatio(painter);
    if (ratio == 0)
        return false;
    static thread_local GlyphRecording recording;
    recording.reset(width, height, ratio);
    {
        GlyphCanvas recorder(recording);
        record(recorder);
    }
    if (!recording.pictured())
        return false;
    Pictures &kept = pictures();
    auto found = kept.byCalls.find(recording.calls());
    if (found == kept.byCalls.end()) {
        if (kept.seenOnce.size() >= kMaxSeenOnce)
            kept.seenOnce.clear();
        if (kept.seenOnce.insert(std::hash<std::u32string>()(recording.calls())).second)
            return false;
        // Drawn with room around it, so that no edge of the image cuts what it draws, and
        // clipped to the glyph as painting it in place clips.
        constexpr int kPad = GlyphRecording::kReach + 4;
        QImage room(QSize(width + 2 * kPad, height + 2 * kPad) * ratio,
                    QImage::Format_ARGB32_Premultiplied);
        room.setDevicePixelRatio(ratio);
        room.fill(Qt::transparent);
        {
            QPainter p(&room);
            p.translate(kPad, kPad);
            p.setClipRect(QRect(0, 0, width, height));
            p.setFont(glyphFont());
            GlyphCanvas canvas(p, true);
            recording.replay(canvas);
        }
        QImage picture = room.copy(QRect(QPoint(kPad, kPad) * ratio, QSize(width, height) * ratio));
        picture.setDevicePixelRatio(ratio);
        const std::size_t pixels = std::size_t(picture.width()) * std::size_t(picture.height());
        if (kept.pixels + pixels > kMaxPixels) {
            kept.byCalls.clear();
            kept.pixels = 0;
        }
        kept.pixels += pixels;
        found = kept.byCalls.emplace(recording.calls(), LaidPicture(std::move(picture))).first;
    }
    if (directClip) {
        auto *image = static_cast<QImage *>(painter.device());
        const QTransform &t = painter.worldTransform();
        const QPoint corner(int(t.dx()) * ratio, int(t.dy()) * ratio);
        const QRect clip = QRectF(directClip->topLeft() * ratio, directClip->size() * ratio)
                               .toAlignedRect()
                               .translated(corner);
        found->second.layOver(*image, corner, clip);
        return true;
    }
    painter.drawImage(QPoint(0, 0), found->second.image());
    return true;
}

} // namespace strovik
