/*
 * Draws texts into 32-bit images by blending stored coverages, with the pixels QPainter would give
 * for the glyph font. The constructor measures the step between neighbouring characters and takes
 * usable_ from selfCheck, which compares this drawing with Qt's. Widths and drawing add up those
 * steps in 1/64 pixel; when drawing, whole pixels move the character and the remainder selects one
 * of its coverages, rendered at first use and kept. A repeated text may use one joined coverage
 * instead; both ways end in blendAt. The tables belong to one thread, and covers must accept a
 * text before it is drawn.
 */
#include "scheme/rastertext.h"

#include "scheme/glyph.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstring>
#include <cmath>

namespace strovik {

namespace {

// Qt's blend of a text pixel of the given coverage over an opaque pixel: both colours weighted
// and rounded together, channel pair by channel pair.
inline QRgb blendCoverage(QRgb x, unsigned a, QRgb y) {
    const unsigned b = 255 - a;
    // Two channels share one word, 16 bits each. The weights add up to 255, so a channel's sum is
    // at most 65025, and 65407 with the rounding terms: nothing carries into its neighbour. For x
    // = 0, y = 200 and a = 128 the sum is 25400, then (25400 + 99 + 128) >> 8 = 100.
    unsigned t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    unsigned u = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    // Alpha and green already stand in the upper byte of their 16 bits, so this pair is masked in
    // place instead of shifted down. Two opaque colours give an alpha of 255 again.
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080);
    u &= 0xff00ff00;
    return u | t;
}

#if defined(__SSE2__)
// The blend on eight channel words: colour weighted by a, the pixels by 255 - a.
inline __m128i blendWords(__m128i pixels, __m128i a, __m128i colourWords) {
    // Only the low 16 bits of each product are kept, which loses nothing: colour and pixel parts
    // together reach 65025 at most. The shifts must be the unsigned ones, as such sums have the
    // top bit set.
    const __m128i t =
        _mm_add_epi16(_mm_mullo_epi16(colourWords, a),
                      _mm_mullo_epi16(pixels, _mm_sub_epi16(_mm_set1_epi16(255), a)));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)),
                          8);
}
#endif

// Blends the colour over dst[from, to) with the coverages alpha[from, to). The weights of the
// blend above are exact at both ends (a coverage of 0 keeps the pixel, 255 gives the colour), so
// a span is blended whole, four pixels at a time, without looking at each coverage.
#if defined(__GNUC__) && defined(__x86_64__)
// The blend of blendWords on sixteen channel words, for processors that have AVX2.
__attribute__((target("avx2"))) inline __m256i blendWords256(__m256i pixels, __m256i a,
                                                             __m256i colourWords) {
    const __m256i t =
        _mm256_add_epi16(_mm256_mullo_epi16(colourWords, a),
                         _mm256_mullo_epi16(pixels, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)), 8);
}

// Eight pixels blended with their eight coverages: each 128-bit half holds four pixels, unpacked
// to words and packed again within the half, so the order is kept.
__attribute__((target("avx2"))) inline __m256i blendEight(__m256i pixels, std::uint64_t coverages,
                                                          __m256i colourWords) {
    const __m256i zero = _mm256_setzero_si256();
    // Each coverage in all four bytes of its pixel's place.
    const __m256i a =
        _mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(coverages))),
                           _mm256_set1_epi32(0x01010101));
    // Packing saturates, but the blended words are at most 255, so no value is altered.
    return _mm256_packus_epi16(
        blendWords256(_mm256_unpacklo_epi8(pixels, zero), _mm256_unpacklo_epi8(a, zero), colourWords),
        blendWords256(_mm256_unpackhi_epi8(pixels, zero), _mm256_unpackhi_epi8(a, zero), colourWords));
}

// A whole coverage blended row by row, eight pixels at a time; the last pixels of a span are
// read and written through a mask, so that nothing outside [x0, x1) is touched.
__attribute__((target("avx2"))) void blendBox(uchar *bits, qsizetype stride, int left, int top,
                                              const std::uint8_t *padded, int paddedWidth,
                                              const int *first, const int *last, int x0, int x1,
                                              int y0, int y1, QRgb colour, PixelMask *marks) {
    const __m256i colourWords =
        _mm256_unpacklo_epi8(_mm256_set1_epi32(int(colour)), _mm256_setzero_si256());
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int row = y0; row < y1; ++row) {
        // Turns the image row into a row of the coverage. A row without ink has first = width and
        // last = -1, so from ends up at or beyond to and the row is skipped.
        const int r = row - top;
        const int from = std::max(x0, left + first[r]);
        const int to = std::min(x1, left + last[r] + 1);
        if (from >= to)
            continue;
        auto *dst = reinterpret_cast<QRgb *>(bits + row * stride);
        // Shifted back by left, so that coverages and pixels are both indexed by the image column.
        const std::uint8_t *alpha = padded + std::ptrdiff_t(r) * paddedWidth - left;
        for (int col = from; col < to; col += 8) {
            std::uint64_t eight;
            // Reads eight coverages even when fewer columns remain. The last column of a row may
            // be the start, so up to seven bytes after the row are read; the eight zeros that
            // pad() adds to each row keep that inside the row.
            std::memcpy(&eight, alpha + col, sizeof eight);
            if (eight == 0)
                continue;
            const int n = std::min(8, to - col);
            // Lane i is set when i < n: with three pixels left, lanes 0 to 2 are loaded and
            // stored, and the other five stay untouched even if their coverages are not zero, as
            // at the edge of a clip.
            const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lanes);
            auto *at = reinterpret_cast<int *>(dst + col);
            const __m256i pixels = n == 8 ? _mm256_loadu_si256(reinterpret_cast<__m256i *>(at))
                                          : _mm256_maskload_epi32(at, mask);
            const __m256i blended = blendEight(pixels, eight, colourWords);
            if (n == 8)
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), blended);
            else
                _mm256_maskstore_epi32(at, mask, blended);
        }
        if (marks) {
            std::uint8_t *marked = marks->row(row);
            // Only a coverage of 255 hides what lies beneath. The bit is or-ed in, so marks from
            // earlier drawing stay.
            for (int col = from; col < to; ++col)
                marked[col] |= std::uint8_t(alpha[col] == 255);
        }
    }
}

bool haveAvx2() {
    // Asked of the processor once. The functions compiled for AVX2 may run only after this has
    // returned true.
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

// Both dst and alpha are indexed by the same column. The result equals that of blendBox, so which
// of the two runs does not show in the picture.
void blendSpan(QRgb *dst, const std::uint8_t *alpha, int from, int to, QRgb colour) {
    int col = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourWords = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), zero);
    // Runs only while four whole pixels remain, so nothing at or after to is read or written; up
    // to three pixels are left to the loop below, which does the whole span where SSE2 is absent.
    for (; col + 3 < to; col += 4) {
        std::uint32_t four;
        std::memcpy(&four, alpha + col, sizeof four);
        if (four == 0)
            continue;
        // Each coverage spread over the four channels of its pixel.
        __m128i a = _mm_cvtsi32_si128(int(four));
        // Doubling bytes and then words turns coverages a b c d into aaaa bbbb cccc dddd, in step
        // with the four channels of each pixel.
        a = _mm_unpacklo_epi8(a, a);
        a = _mm_unpacklo_epi16(a, a);
        auto *at = reinterpret_cast<__m128i *>(dst + col);
        const __m128i pixels = _mm_loadu_si128(at);
        const __m128i low =
            blendWords(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(a, zero), colourWords);
        const __m128i high =
            blendWords(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(a, zero), colourWords);
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
#endif
    for (; col < to; ++col) {
        const unsigned a = alpha[col];
        if (a == 255)
            dst[col] = colour;
        else if (a)
            dst[col] = blendCoverage(colour, a, dst[col]);
    }
}

// Coverages and the reference images of selfCheck both take their text from here, so they are
// compared under the same settings. Plain text keeps Qt from reading characters as markup.
QStaticText preparedText(const QString &text) {
    QStaticText s(text);
    s.setTextFormat(Qt::PlainText);
    s.setPerformanceHint(QStaticText::AggressiveCaching);
    s.prepare(QTransform(), glyphFont());
    return s;
}

int toSixtyFourths(qreal v) { return int(std::lround(v * 64)); }

} // namespace

// One table per thread, built at the thread's first call. Drawing fills the caches without a lock,
// so the reference must not be handed to another thread.
RasterText &RasterText::forThisThread() {
    static thread_local RasterText table;
    return table;
}

// Measures the tables from one long layout. usable_ is assigned only on the last line, so each
// early return leaves it at its initial value; a font whose spacing cannot be put into a pair
// table is thus not taken up.
RasterText::RasterText() {
    index_.fill(-1);
    const int n = int(kChars.size());
    for (int i = 0; i < n; ++i)
        index_[std::size_t(kChars[std::size_t(i)])] = std::int8_t(i);
    coverages_.resize(std::size_t(n) * kPhases);
    // -1 means not measured yet; the check for contradicting steps below relies on it.
    step_.assign(std::size_t(n) * std::size_t(n), -1);
    advance_.assign(std::size_t(n), 0);

    // Every ordered pair of characters stands next to each other somewhere in this text.
    QString pairs;
    // With the characters 0 and 1 alone this would give 00011011, which holds 00, 01, 10 and 11.
    // Pairs also arise between the appended couples, so many are measured more than once and can
    // be checked for agreement.
    for (char a : kChars)
        for (char b : kChars) {
            pairs += QLatin1Char(a);
            pairs += QLatin1Char(b);
        }
    QTextLayout layout(pairs, glyphFont());
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return;
    // Far wider than the text needs, so that it is not broken into lines.
    line.setLineWidth(1e6);
    layout.endLayout();
    if (layout.lineCount() != 1)
        return;
    std::vector<qreal> positions;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        if (run.rawFont().familyName() != layout.glyphRuns().front().rawFont().familyName())
            return; // a character from a fallback font
        for (const QPointF &p : run.positions())
            positions.push_back(p.x());
    }
    if (positions.size() != std::size_t(pairs.size()))
        return; // ligatures or split characters: no one-to-one positions
    // The runs need not come in order of x. Sorted, position i belongs to character i, as the text
    // runs from left to right with one glyph per character.
    std::sort(positions.begin(), positions.end());
    for (qsizetype i = 0; i + 1 < pairs.size(); ++i) {
        const auto a = std::size_t(indexOf(pairs[i].unicode()));
        const auto b = std::size_t(indexOf(pairs[i + 1].unicode()));
        const int step = toSixtyFourths(positions[std::size_t(i) + 1] - positions[std::size_t(i)]);
        std::int32_t &known = step_[a * std::size_t(n) + b];
        if (known >= 0 && known != step)
            return; // the step depends on more than the pair
        known = step;
    }
    const QFontMetricsF metrics(glyphFont());
    // The last character of a text has no follower and so no step; its own advance closes the
    // width.
    for (int i = 0; i < n; ++i)
        advance_[std::size_t(i)] =
            toSixtyFourths(metrics.horizontalAdvance(QLatin1Char(kChars[std::size_t(i)])));
    // Must come last, because selfCheck measures and draws with the tables filled above.
    usable_ = selfCheck();
}

// Drawing uses the index of each character without a test of its own, so a text has to pass here
// first. An empty text passes and draws nothing.
bool RasterText::covers(const QString &text) const {
    if (!usable_)
        return false;
    for (QChar c : text)
        if (indexOf(c.unicode()) < 0)
            return false;
    return true;
}

std::optional<int> RasterText::width(std::string_view latin1) const {
    if (!usable_)
        return std::nullopt;
    return widthOf(latin1);
}

std::optional<int> RasterText::width(const QString &text) const {
    // 4096 is the size of the buffer below; a longer text gets no width here, and neither does an
    // empty one.
    if (!usable_ || text.isEmpty() || text.size() > 4096)
        return std::nullopt;
    char latin1[4096];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 128)
            return std::nullopt;
        latin1[i] = char(c);
    }
    return widthOf(std::string_view(latin1, std::size_t(text.size())));
}

// Does not look at usable_, because selfCheck calls it before that is decided; the public width
// functions test it themselves.
std::optional<int> RasterText::widthOf(std::string_view latin1) const {
    if (latin1.empty())
        return std::nullopt;
    const int n = int(kChars.size());
    std::int64_t sum = 0;
    int previous = -1;
    for (char c : latin1) {
        const int index = indexOf(char16_t(static_cast<unsigned char>(c)));
        if (index < 0)
            return std::nullopt;
        if (previous >= 0)
            sum += step_[std::size_t(previous * n + index)];
        previous = index;
    }
    // Steps lead from each character to the next, and the last one adds its full advance. A step
    // of 416 and an advance of 420 sum to 836, and (836 + 32) >> 6 = 13 pixels; a sum of 864,
    // exactly 13.5, gives 14.
    sum += advance_[std::size_t(previous)];
    // Rounded as Qt rounds its fixed-point widths: halves up.
    return int((sum + 32) >> 6);
}

// Renders the character at its subpixel phase on first use. The slots are sized once in the
// constructor and own their coverages by pointer, so a returned reference stays valid while others
// are added; textCoverage relies on that.
const RasterText::Coverage &RasterText::coverage(int index, int phase) {
    std::unique_ptr<Coverage> &slot = coverages_[std::size_t(index) * kPhases + std::size_t(phase)];
    if (slot)
        return *slot;
    slot = std::make_unique<Coverage>();
    // The margin catches ink left of or above the drawing position and is subtracted again from dx
    // and dy: ink starting at column 9 gives dx = 1. The advance is rounded up, 400/64 to 7
    // pixels, so the image here is 25 wide.
    constexpr int kPadX = 8, kPadY = 4;
    const int advance = (advance_[std::size_t(index)] + 63) / 64;
    QImage image(advance + 2 * kPadX + 2, glyphFontMetrics().height() + 2 * kPadY,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(glyphFont());
        painter.setPen(Qt::black);
        painter.drawStaticText(QPointF(kPadX + phase / qreal(kPhases), kPadY),
                               preparedText(QString(QLatin1Char(kChars[std::size_t(index)]))));
    }
    // Black drawn over transparent leaves the coverage in the alpha channel, exactly.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    // The slot stays filled, so a blank is not rendered again; its step still moves the pen.
    if (right < 0)
        return *slot; // a blank
    Coverage &c = *slot;
    c.dx = left - kPadX;
    c.dy = top - kPadY;
    c.width = right - left + 1;
    c.height = bottom - top + 1;
    c.alpha.resize(std::size_t(c.width) * std::size_t(c.height));
    // Starting values for a row without ink: the span from first to last is empty, and the
    // blending loops skip it.
    c.first.assign(std::size_t(c.height), c.width);
    c.last.assign(std::size_t(c.height), -1);
    for (int y = 0; y < c.height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(top + y));
        for (int x = 0; x < c.width; ++x) {
            const auto a = std::uint8_t(qAlpha(row[left + x]));
            c.alpha[std::size_t(y * c.width + x)] = a;
            if (a) {
                c.first[std::size_t(y)] = std::min(c.first[std::size_t(y)], x);
                // x rises along the row, so the last assignment is the rightmost ink.
                c.last[std::size_t(y)] = x;
            }
        }
    }
    c.pad();
    return c;
}

void RasterText::draw(QImage &image, int x, int y, const QString &text, QRgb colour,
                      std::span<const QRect> clips, PixelMask *marks) {
    drawChars(image, x, y, reinterpret_cast<const char16_t *>(text.constData()), text.size(),
              colour, clips, marks);
}

void RasterText::draw(QImage &image, int x, int y, std::string_view latin1, QRgb colour,
                      std::span<const QRect> clips, bool repeats, PixelMask *marks) {
    // A null result, for a text that is too short, too long, blank, overlapping or over the limit,
    // falls through to drawing by character, which gives the same pixels.
    if (const Coverage *whole = repeats ? textCoverage(latin1) : nullptr) {
        // Each clip is blended separately, so the clips must not overlap: a partly covered pixel
        // in two of them would take the colour twice.
        for (const QRect &clip : clips) {
            const QRect bounds = clip & image.rect();
            if (!bounds.isEmpty())
                blendAt(image, bounds, x + whole->dx, y + whole->dy, *whole,
                        colour | 0xff000000u, marks);
        }
        return;
    }
    drawChars(image, x, y, reinterpret_cast<const unsigned char *>(latin1.data()),
              qsizetype(latin1.size()), colour, clips, marks);
}

// Copies the coverage with eight zero bytes after each row, the room blendBox needs for its
// eight-byte reads. Has to be called again whenever alpha changes.
void RasterText::Coverage::pad() {
    const std::size_t paddedWidth = std::size_t(width) + 8;
    padded.assign(paddedWidth * std::size_t(height), 0);
    for (int y = 0; y < height; ++y)
        std::copy_n(alpha.begin() + std::ptrdiff_t(y) * width, width,
                    padded.begin() + std::ptrdiff_t(std::size_t(y) * paddedWidth));
}

// left and top are where the coverage's corner falls in the image and may lie outside it. The
// caller has cut bounds to the image, and marks, if given, must have the image's size.
void RasterText::blendAt(QImage &image, const QRect &bounds, int left, int top, const Coverage &c,
                         QRgb colour, PixelMask *marks) {
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // x1 and y1 are exclusive while QRect's right and bottom are inclusive, hence the + 1.
    const int x0 = std::max(left, bounds.left()), x1 = std::min(left + c.width, bounds.right() + 1);
    const int y0 = std::max(top, bounds.top()), y1 = std::min(top + c.height, bounds.bottom() + 1);
#if defined(__GNUC__) && defined(__x86_64__)
    if (!c.padded.empty() && haveAvx2()) {
        blendBox(bits, stride, left, top, c.padded.data(), c.width + 8, c.first.data(),
                 c.last.data(), x0, x1, y0, y1, colour, marks);
        return;
    }
#endif
    for (int row = y0; row < y1; ++row) {
        auto *dst = reinterpret_cast<QRgb *>(bits + row * stride);
        const std::uint8_t *alpha = c.alpha.data() + std::size_t((row - top) * c.width - left);
        const int from = std::max(x0, left + c.first[std::size_t(row - top)]);
        const int to = std::min(x1, left + c.last[std::size_t(row - top)] + 1);
        blendSpan(dst, alpha, from, to, colour);
        if (marks) {
            // Branch-free, so that the compiler does it sixteen pixels at a time.
            std::uint8_t *marked = marks->row(row);
            for (int col = from; col < to; ++col)
                marked[col] |= std::uint8_t(alpha[col] == 255);
        }
    }
}

const RasterText::Coverage *RasterText::textCoverage(std::string_view latin1) {
    constexpr std::size_t kMaxKept = 4096;
    // A single character already is one coverage, so joining starts at two.
    if (latin1.size() < 2 || latin1.size() > 32)
        return nullptr;
    // A null entry is an answer too: the text was tried and cannot be joined, so it is not
    // composed again.
    auto found = texts_.find(latin1);
    if (found != texts_.end())
        return found->second.get();
    if (texts_.size() >= kMaxKept)
        return nullptr; // the texts kept first stay; the rest are drawn character by character
    // The characters' coverages side by side; kept only when no two of them share a pixel, for
    // then blending them at once is blending them one after another.
    const int n = int(kChars.size());
    struct Placed {
        const Coverage *coverage;
        int left, top;
    };
    std::vector<Placed> placed;
    std::int64_t pen = 0;
    QRect box;
    for (std::size_t i = 0; i < latin1.size(); ++i) {
        const int index = indexOf(char16_t(static_cast<unsigned char>(latin1[i])));
        const Coverage &c = coverage(index, int(pen & (kPhases - 1)));
        const Placed p{&c, int(pen >> 6) + c.dx, c.dy};
        // Characters without ink do not widen the box, but they stay in the list and move the pen.
        if (c.width > 0)
            box |= QRect(p.left, p.top, c.width, c.height);
        placed.push_back(p);
        if (i + 1 < latin1.size())
            pen += step_[std::size_t(index * n +
                                     indexOf(char16_t(static_cast<unsigned char>(latin1[i + 1]))))];
    }
    std::unique_ptr<Coverage> whole;
    if (!box.isEmpty()) {
        whole = std::make_unique<Coverage>();
        whole->dx = box.left();
        whole->dy = box.top();
        whole->width = box.width();
        whole->height = box.height();
        whole->alpha.assign(std::size_t(box.width()) * std::size_t(box.height()), 0);
        for (const Placed &p : placed) {
            const Coverage &c = *p.coverage;
            // The break below leaves only the inner loop; testing whole here stops the rows once
            // an overlap has dropped it.
            for (int y = 0; y < c.height && whole; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const std::uint8_t a = c.alpha[std::size_t(y * c.width + x)];
                    if (!a)
                        continue;
                    std::uint8_t &to = whole->alpha[std::size_t((p.top + y - box.top()) * box.width() +
                                                                p.left + x - box.left())];
                    // One coverage cannot stand for two blends: black at 128 over a channel of 255
                    // gives 127, and a second time 63, while a single stored 128 would leave 127.
                    if (to) {
                        whole.reset();
                        break;
                    }
                    to = a;
                }
            if (!whole)
                break;
        }
    }
    if (whole) {
        whole->first.assign(std::size_t(whole->height), whole->width);
        whole->last.assign(std::size_t(whole->height), -1);
        for (int y = 0; y < whole->height; ++y)
            for (int x = 0; x < whole->width; ++x)
                if (whole->alpha[std::size_t(y * whole->width + x)]) {
                    whole->first[std::size_t(y)] = std::min(whole->first[std::size_t(y)], x);
                    whole->last[std::size_t(y)] = x;
                }
        whole->pad();
    }
    // Taken before the move below; the coverage itself stays where it is on the heap, so the
    // pointer remains good for the kept entry.
    const Coverage *result = whole.get();
    texts_.emplace(std::string(latin1), std::move(whole));
    return result;
}

// Serves both UTF-16 and Latin-1 texts. The pen starts anew for each clip, so every clip shows its
// part of the same drawing.
template <typename Char>
void RasterText::drawChars(QImage &image, int x, int y, const Char *chars, qsizetype count,
                           QRgb colour, std::span<const QRect> clips, PixelMask *marks) {
    // The loop below reads chars[0] before it tests the count.
    if (count == 0)
        return;
    const int n = int(kChars.size());
    // An opaque colour over opaque pixels keeps them opaque; the blend weighs alpha like the other
    // channels.
    colour |= 0xff000000u;
    for (const QRect &clip : clips) {
        const QRect bounds = clip & image.rect();
        if (bounds.isEmpty())
            continue;
        // Kept in 1/64 pixel over the whole text, so that rounding does not add up from character
        // to character. With 64 phases, a pen of 420 draws 6 pixels on, at phase 36.
        std::int64_t pen = 0; // 1/64 pixel from x
        int index = indexOf(char16_t(chars[0]));
        for (qsizetype i = 0; i < count; ++i) {
            const Coverage &c = coverage(index, int(pen & (kPhases - 1)));
            blendAt(image, bounds, x + int(pen >> 6) + c.dx, y + c.dy, c, colour, marks);
            if (i + 1 < count) {
                const int following = indexOf(char16_t(chars[i + 1]));
                pen += step_[std::size_t(index * n + following)];
                index = following;
            }
        }
    }
}

// Accepts the tables only if each sample text has Qt's width and Qt's exact pixels. It draws
// character by character, so the joined coverages rest on their no-overlap rule instead.
bool RasterText::selfCheck() {
    QStringList texts;
    QString pairs;
    for (char a : kChars)
        for (char b : kChars) {
            pairs += QLatin1Char(a);
            pairs += QLatin1Char(b);
        }
    for (qsizetype i = 0; i < pairs.size(); i += 97)
        texts << pairs.mid(i, 97);
    texts << QStringLiteral("-1.2345678E+123") << QStringLiteral("65535") << QStringLiteral("0,5")
          << QStringLiteral("1") << QStringLiteral(" ");
    // A fixed start, so that the check draws on the same backgrounds each time.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    const int height = glyphFontMetrics().height() + 12;
    for (const QString &text : texts) {
        const QByteArray latin1 = text.toLatin1();
        const std::optional<int> w = widthOf(std::string_view(latin1.constData(), latin1.size()));
        if (!w || *w != glyphFontMetrics().horizontalAdvance(text))
            return false;
        QImage direct(*w + 40, height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < direct.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(direct.scanLine(y));
            // Opaque pixels in random colours, because blending errors may not show on a plain
            // background.
            for (int x = 0; x < direct.width(); ++x)
                row[x] = 0xff000000u | (next() >> 8);
        }
        // Copied before Qt draws, so that both texts go over the same pixels.
        QImage mine = direct.copy();
        {
            QPainter painter(&direct);
            painter.setFont(glyphFont());
            painter.setPen(Qt::black);
            painter.drawStaticText(QPointF(13, 5), preparedText(text));
        }
        draw(mine, 13, 5, text, qRgb(0, 0, 0), mine.rect());
        // Compared exactly: a single differing pixel rejects the tables.
        if (mine != direct)
            return false;
    }
    return true;
}

} // namespace strovik
