/*
 * Measures and draws short labels by adding up pen steps read from a single Qt layout. The
 * constructor fills the step, advance and glyph tables and then compares them with Qt; an early
 * return leaves usable_ false, and width, draw and lay then refuse every text. widthOf and place
 * skip that test, because the constructor calls them before the flag is set. draw and lay share
 * the mutable run buffers, so one call must end before the next begins.
 */
#include "scheme/textwidths.h"

#include "scheme/glyph.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace strovik {

namespace {
int toSixtyFourths(qreal v) {
    return int(std::lround(v * 64));
}

// Lays the text out on one line as wide as it needs; false when it takes another number of lines.
bool layOutOneLine(QTextLayout &layout) {
    // Keeps the shaped glyphs after endLayout, as callers go on to read glyphRuns.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return false;
    // Wide enough that the 1152 characters of the pair text, spaces included, do not wrap.
    line.setLineWidth(1e6);
    layout.endLayout();
    return layout.lineCount() == 1;
}

// Every ordered pair of the characters stands next to each other somewhere in this text.
QString everyPair(std::string_view chars) {
    // For "ab" this gives aaabbabb. The 24 characters of kChars give 576 pairs; the joins between
    // them repeat some pairs, which lets the constructor compare their steps.
    QString pairs;
    for (char a : chars)
        for (char b : chars) {
            pairs += QLatin1Char(a);
            pairs += QLatin1Char(b);
        }
    return pairs;
}
} // namespace

const TextWidths &TextWidths::forThisThread() {
    // A QRawFont may be used only in the thread that made it, and the mutable buffers have no
    // lock, so each thread has its own table.
    static thread_local const TextWidths table;
    return table;
}

TextWidths::TextWidths() {
    index_.fill(-1);
    const int n = int(kChars.size());
    for (int i = 0; i < n; ++i)
        index_[std::size_t(kChars[std::size_t(i)])] = std::int8_t(i);
    step_.assign(std::size_t(n) * std::size_t(n), -1);
    advance_.assign(std::size_t(n), 0);

    const QString pairs = everyPair(kChars);
    QTextLayout layout(pairs, glyphFont());
    if (!layOutOneLine(layout))
        return;
    struct Placed {
        qreal x, y;
        quint32 glyph;
    };
    std::vector<Placed> placed;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        if (run.rawFont().familyName() != layout.glyphRuns().front().rawFont().familyName())
            return; // a character from a fallback font
        const QList<QPointF> points = run.positions();
        const QList<quint32> glyphs = run.glyphIndexes();
        if (points.size() != glyphs.size())
            return;
        for (qsizetype i = 0; i < points.size(); ++i)
            placed.push_back({points[i].x(), points[i].y(), glyphs[i]});
    }
    font_ = layout.glyphRuns().front().rawFont();
    // Runs need not come in reading order. Sorted by x, entry i belongs to character i, which the
    // loops below rely on.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.x < b.x; });
    std::vector<qreal> positions;
    for (const Placed &p : placed)
        positions.push_back(p.x);
    if (positions.size() != std::size_t(pairs.size()))
        return; // ligatures or split characters: no one-to-one positions
    // A pair must give the same step wherever it occurs. The text starts 000102, so 00 is measured
    // at 0 and again at 1; a step of 7.5 pixels is stored as 480.
    for (qsizetype i = 0; i + 1 < pairs.size(); ++i) {
        const auto a = std::size_t(indexOf(char(pairs[i].unicode())));
        const auto b = std::size_t(indexOf(char(pairs[i + 1].unicode())));
        const int step = toSixtyFourths(positions[std::size_t(i) + 1] - positions[std::size_t(i)]);
        std::int32_t &known = step_[a * std::size_t(n) + b];
        if (known >= 0 && known != step)
            return; // the step depends on more than the pair
        known = step;
    }
    // Each character's glyph, one for all its places, all on one baseline.
    glyph_.assign(std::size_t(n), 0);
    // glyph_ starts at 0, so without this flag the first glyph of a character would look like a
    // mismatch.
    std::vector<bool> seen(std::size_t(n), false);
    baseline_ = placed.front().y;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const auto c = std::size_t(indexOf(char(pairs[i].unicode())));
        const Placed &p = placed[std::size_t(i)];
        if (p.y != baseline_ || (seen[c] && glyph_[c] != p.glyph))
            return;
        glyph_[c] = p.glyph;
        seen[c] = true;
    }
    // The last character has no successor to step to, so its full advance counts.
    const QFontMetricsF metrics(glyphFont());
    for (int i = 0; i < n; ++i)
        advance_[std::size_t(i)] =
            toSixtyFourths(metrics.horizontalAdvance(QLatin1Char(kChars[std::size_t(i)])));

    // The self-check: pieces of the pairs and a few typical labels, measured both ways.
    QStringList texts;
    // 97 is odd, so every other piece starts in the middle of a pair.
    for (qsizetype i = 0; i < pairs.size(); i += 97)
        texts << pairs.mid(i, 97);
    texts << QStringLiteral("-1.2345678E+123") << QStringLiteral("65535") << QStringLiteral("0,5")
          << QStringLiteral("1") << QStringLiteral(" ");
    for (const QString &text : texts) {
        const QByteArray latin1 = text.toLatin1();
        const std::optional<int> w = widthOf(std::string_view(latin1.constData(), latin1.size()));
        if (!w || *w != glyphFontMetrics().horizontalAdvance(text))
            return;
        // The glyphs and their places as a layout of the text gives them.
        std::vector<quint32> glyphs;
        std::vector<QPointF> places;
        QTextLayout one(text, glyphFont());
        if (!layOutOneLine(one))
            return;
        const QList<QGlyphRun> runs = one.glyphRuns();
        if (runs.size() != 1 ||
            !place(std::string_view(latin1.constData(), latin1.size()), glyphs, places) ||
            runs.front().glyphIndexes() != QList<quint32>(glyphs.begin(), glyphs.end()) ||
            runs.front().positions() != QList<QPointF>(places.begin(), places.end()))
            return;
    }
    usable_ = true;
}

// On false the vectors may hold part of the text and must not be drawn. Sums stay in whole 1/64
// pixels until the division, which is exact in binary: steps of 480 and 470 give places 0, 7.5 and
// 14.84375.
bool TextWidths::place(std::string_view latin1, std::vector<quint32> &glyphs,
                       std::vector<QPointF> &places) const {
    glyphs.clear();
    places.clear();
    const int n = int(kChars.size());
    std::int64_t x = 0;
    int previous = -1;
    for (char c : latin1) {
        const int index = indexOf(c);
        if (index < 0)
            return false;
        if (previous >= 0)
            x += step_[std::size_t(previous * n + index)];
        glyphs.push_back(glyph_[std::size_t(index)]);
        places.emplace_back(qreal(x) / 64, baseline_);
        previous = index;
    }
    return !latin1.empty();
}

bool TextWidths::lay(QImage &image, int ratio, const QPoint &corner, const QRect &clip,
                     std::string_view latin1) const {
    // At a ratio that is a power of two a place within a device pixel is exact in binary.
    if (!usable_ || ratio < 1 || ratio > 8 || (ratio & (ratio - 1)) != 0 ||
        !place(latin1, runGlyphs_, runPlaces_))
        return false;
    // Rounds down for negatives too: -1 by 64 gives -1, where plain division gives 0. The
    // remainder x64 - left * 64 thus stays in 0..63.
    const auto floorDiv = [](std::int64_t a, std::int64_t b) {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
    };
    // In 1/64 device pixel, as Qt places glyphs: whole multiples at a whole ratio.
    const std::int64_t baseline = std::llround(baseline_ * 64);
    // corner is in device pixels, the baseline in logical ones. With corner 10, baseline 12.5 and
    // ratio 2 this is 640 + 1600 = 2240, device row 35.
    const std::int64_t y64 = std::int64_t(corner.y()) * 64 + baseline * ratio;
    const std::int64_t y = floorDiv(y64, 64);
    constexpr int kPad = 16;
    for (std::size_t i = 0; i < runGlyphs_.size(); ++i) {
        const std::int64_t x64 =
            std::int64_t(corner.x()) * 64 + std::llround(runPlaces_[i].x() * 64) * ratio;
        const std::int64_t left = floorDiv(x64, 64);
        const quint32 glyph = runGlyphs_[i];
        // The two remainders are at most 63 and the ratio at most 8, so each fits its own byte.
        const std::uint64_t key = (std::uint64_t(glyph) << 24) |
                                  (std::uint64_t(x64 - left * 64) << 16) |
                                  (std::uint64_t(y64 - y * 64) << 8) | std::uint64_t(ratio);
        auto found = pictures_.find(key);
        if (found == pictures_.end()) {
            // Clearing invalidates found, which emplace sets again below.
            if (pictures_.size() >= 4096)
                pictures_.clear();
            QImage picture(QSize(3 * kPad, 3 * kPad) * ratio, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            {
                // The inner block ends the painter before the picture is moved into the cache.
                QPainter painter(&picture);
                painter.setPen(Qt::black);
                const quint32 glyphs[] = {glyph};
                // The painter counts in logical pixels: a remainder of 32 at ratio 2 is 0.25
                // logical, half a device pixel.
                const QPointF places[] = {QPointF(kPad + qreal(x64 - left * 64) / 64 / ratio,
                                                  kPad + qreal(y64 - y * 64) / 64 / ratio)};
                QGlyphRun run;
                run.setRawFont(font_);
                run.setRawData(glyphs, places, 1);
                painter.drawGlyphRun(QPointF(0, 0), run);
            }
            found = pictures_.emplace(key, LaidPicture(std::move(picture))).first;
        }
        found->second.layOver(image, QPoint(int(left) - kPad * ratio, int(y) - kPad * ratio), clip);
    }
    return true;
}

bool TextWidths::draw(QPainter &painter, const QPointF &topLeft, std::string_view latin1) const {
    if (!usable_ || !place(latin1, runGlyphs_, runPlaces_))
        return false;
    if (run_.rawFont() != font_)
        run_.setRawFont(font_);
    // setRawData keeps pointers, not copies, so the buffers must stay unchanged until drawGlyphRun
    // returns.
    run_.setRawData(runGlyphs_.data(), runPlaces_.data(), int(runGlyphs_.size()));
    painter.drawGlyphRun(topLeft, run_);
    return true;
}

std::optional<int> TextWidths::width(std::string_view latin1) const {
    if (!usable_)
        return std::nullopt;
    return widthOf(latin1);
}

// A step of 480 and a last advance of 512 sum to 992, or 15.5 pixels, and (992 + 32) >> 6 gives
// 16. Empty text is turned away first, so previous is a valid index after the loop.
std::optional<int> TextWidths::widthOf(std::string_view latin1) const {
    if (latin1.empty())
        return std::nullopt;
    const int n = int(kChars.size());
    std::int64_t sum = 0;
    int previous = -1;
    for (char c : latin1) {
        const int index = indexOf(c);
        if (index < 0)
            return std::nullopt;
        if (previous >= 0)
            sum += step_[std::size_t(previous * n + index)];
        previous = index;
    }
    sum += advance_[std::size_t(previous)];
    // Rounded as Qt rounds its fixed-point widths: halves up.
    return int((sum + 32) >> 6);
}

} // namespace strovik
