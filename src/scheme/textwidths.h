#pragma once

// The widths of glyph texts in the glyph font, and their glyphs, without laying each text out. A
// large scheme measures a hundred thousand load labels at every build and draws tens of thousands
// of node numbers at every full repaint. These texts use a few characters only, so the pen step
// between any two of them (advance plus kerning, in 1/64 pixel) and each one's glyph are read once
// from one layout of a text holding every pair; a width is the sum of the steps, and a glyph
// stands where the steps before it end, as in a layout of the text.
//
// The table checks itself when it is made against QFontMetrics and QTextLayout; where it
// disagrees (another font, another Qt), width() and draw() give nothing and the caller measures
// and draws the text itself. The table belongs to the thread that made it.

#include "scheme/glyphpicture.h"

#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPainter;

namespace strovik {

class TextWidths {
public:
    // The table of the calling thread, made at the first call.
    static const TextWidths &forThisThread();

    // Whether the self-check passed.
    bool usable() const { return usable_; }
    // The width QFontMetrics::horizontalAdvance gives, when the table holds every character.
    std::optional<int> width(std::string_view latin1) const;
    // Draws the text with the painter's pen, its top-left corner at the point, as
    // QPainter::drawStaticText draws it in the glyph font; false (nothing drawn) when the table
    // does not hold every character.
    bool draw(QPainter &painter, const QPointF &topLeft, std::string_view latin1) const;
    // The same in black straight onto an image of premultiplied pixels at a whole ratio: the
    // text's top-left corner at the device point corner, within the device rectangle clip. Each
    // glyph is laid from a picture of it that Qt drew once at the same place within a device
    // pixel (glyphpicture.h), which is what Qt then draws there.
    bool lay(QImage &image, int ratio, const QPoint &corner, const QRect &clip,
             std::string_view latin1) const;

    TextWidths(const TextWidths &) = delete;
    TextWidths &operator=(const TextWidths &) = delete;

private:
    TextWidths();
    static constexpr std::string_view kChars = "0123456789.,-+E qXY=INFA";
    int indexOf(char c) const {
        const auto u = static_cast<unsigned char>(c);
        return u < index_.size() ? index_[u] : -1;
    }
    std::optional<int> widthOf(std::string_view latin1) const;
    // The glyphs and places of a text, from x = 0 on the baseline; false when a character is not
    // in the table.
    bool place(std::string_view latin1, std::vector<quint32> &glyphs,
               std::vector<QPointF> &places) const;

    std::array<std::int8_t, 128> index_{};
    // step_[a * n + b]: the pen step from character a to a following b, in 1/64 pixel.
    std::vector<std::int32_t> step_;
    std::vector<std::int32_t> advance_; // of a character standing last
    std::vector<quint32> glyph_;        // of each character
    QRawFont font_;
    qreal baseline_ = 0;
    bool usable_ = false;
    // The run drawn, over buffers kept between texts.
    mutable QGlyphRun run_;
    mutable std::vector<quint32> runGlyphs_;
    mutable std::vector<QPointF> runPlaces_;
    // The glyphs' pictures, by glyph, place within a device pixel (in 1/64) and ratio.
    mutable std::unordered_map<std::uint64_t, LaidPicture> pictures_;
};

} // namespace strovik
