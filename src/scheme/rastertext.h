#pragma once

// Glyph texts written straight into a 32-bit image, pixel for pixel as QPainter::drawStaticText
// writes them in the glyph font, without shaping every text anew.
//
// A large scheme shows tens of thousands of different numbers (node numbers, load values), and
// Qt lays out each of them before drawing it, which is most of the cost of a repaint. These texts
// use a few characters only, so the pen step between any two of them (advance plus kerning, in
// 1/64 pixel) is read once from one layout of a text holding every pair, and each character's
// coverage is drawn once for each 1/64-pixel phase it is met at. A text is then the coverages of
// its characters blended in order at their positions, with the blend Qt uses for text.
//
// The table checks itself when it is made: texts holding every pair, drawn both ways over a
// background of random colours, must agree in every pixel, and the widths must agree with
// QFontMetrics. Where they do not (another font, another Qt), covers() is false and the caller
// draws through QPainter as before. The table belongs to the thread that made it.

#include <QRect>
#include <QRgb>
#include <QString>

#include "scheme/pixelmask.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QImage;

namespace strovik {

class RasterText {
public:
    // The table of the calling thread, made at the first call.
    static RasterText &forThisThread();

    // Whether the self-check passed.
    bool usable() const { return usable_; }
    // Whether every character of the text is in the table (and the table is usable).
    bool covers(const QString &text) const;
    // The width QFontMetrics::horizontalAdvance gives, when the table covers the text.
    std::optional<int> width(std::string_view latin1) const;
    std::optional<int> width(const QString &text) const;

    // Draws the text with the top-left corner of its line at (x, y) of the image, in the colour
    // (opaque), only inside clip. The image is 32-bit (RGB32 or premultiplied ARGB32, opaque) and
    // the table must cover the text.
    // With marks (standing for the image), the pixels set to the colour whatever lay beneath
    // them (full coverage) are marked.
    void draw(QImage &image, int x, int y, const QString &text, QRgb colour, const QRect &clip,
              PixelMask *marks = nullptr) {
        draw(image, x, y, text, colour, std::span<const QRect>(&clip, 1), marks);
    }
    // A text that repeats (a load value rather than a node number) has its coverage kept whole,
    // when its characters share no pixel, and is then blended in one pass.
    void draw(QImage &image, int x, int y, std::string_view latin1, QRgb colour,
              const QRect &clip, bool repeats = false, PixelMask *marks = nullptr) {
        draw(image, x, y, latin1, colour, std::span<const QRect>(&clip, 1), repeats, marks);
    }
    // The same inside each of several clips that share no pixel.
    void draw(QImage &image, int x, int y, const QString &text, QRgb colour,
              std::span<const QRect> clips, PixelMask *marks = nullptr);
    void draw(QImage &image, int x, int y, std::string_view latin1, QRgb colour,
              std::span<const QRect> clips, bool repeats = false, PixelMask *marks = nullptr);

    RasterText(const RasterText &) = delete;
    RasterText &operator=(const RasterText &) = delete;

private:
    RasterText();

    struct Coverage {
        int dx = 0, dy = 0; // of the first byte from the pen position, rounded down
        int width = 0, height = 0;
        std::vector<std::uint8_t> alpha;
        std::vector<int> first, last; // the covered span of each row
        // The rows again with eight zeros after each, so that eight coverages can be read from
        // any pixel of a row.
        std::vector<std::uint8_t> padded;
        void pad();
    };
    static constexpr std::string_view kChars = "0123456789.,-+E qXY=INFA";
    static constexpr int kPhases = 64;

    int indexOf(char16_t c) const { return c < index_.size() ? index_[c] : -1; }
    const Coverage &coverage(int index, int phase);
    // The coverage of a whole Latin-1 text, its offsets from the text's corner; nullptr where its
    // characters share pixels (or it is too short or long to keep).
    const Coverage *textCoverage(std::string_view latin1);
    static void blendAt(QImage &image, const QRect &bounds, int left, int top, const Coverage &c,
                        QRgb colour, PixelMask *marks);
    std::optional<int> widthOf(std::string_view latin1) const;
    template <typename Char>
    void drawChars(QImage &image, int x, int y, const Char *chars, qsizetype count, QRgb colour,
                   std::span<const QRect> clips, PixelMask *marks);
    bool selfCheck();

    std::array<std::int8_t, 128> index_{};
    // step_[a * n + b]: the pen step from character a to a following b, in 1/64 pixel.
    std::vector<std::int32_t> step_;
    std::vector<std::int32_t> advance_; // of a character standing last
    std::vector<std::unique_ptr<Coverage>> coverages_; // index * kPhases + phase
    // Texts repeat (load values above all): their coverages are kept whole.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, std::unique_ptr<Coverage>, TextHash, std::equal_to<>> texts_;
    bool usable_ = false;
};

} // namespace strovik
