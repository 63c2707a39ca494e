#pragma once

// Pictures of glyphs, drawn once and copied: a dense scheme shows the same force, label, support
// or bar hundreds of thousands of times, and drawing each through the painter costs several times
// copying its picture.
//
// Invariants: a glyph's look is the calls it makes on its canvas (glyph.h), relative to its
// top-left corner, and its size. Glyphs making the same calls at the same device pixel ratio look
// the same, so the calls, written down (GlyphRecording), name the picture. A picture is those calls
// drawn over transparency at the ratio and clipped to the glyph's rectangle, as painting the glyph
// in place clips it; laying it over what lies beneath gives the pixels of drawing the calls there,
// as Qt blends a partly covered pixel the same way onto transparency and onto a colour (only where
// two partly covered text pixels of one glyph overlap may a channel come out a unit apart). Calls
// that draw a line or figure reaching far past the glyph are not pictured: an image's edge moves
// the pixels of a slanted line it cuts. A look gets its picture when it is met a second time (a
// node number is unlike any other); pictures are kept per thread and forgotten together past a
// bound of memory.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace strovik {

class GlyphCanvas;

// An image of premultiplied pixels drawn once, with the runs of its pixels that are not
// transparent row by row, laid onto images by the rule Qt's painter lays one image over another
// (source over): the transparent pixels, which would change nothing, are passed over, and the
// opaque ones, which replace what lies beneath, are copied.
class LaidPicture {
public:
    explicit LaidPicture(QImage image);
    const QImage &image() const { return image_; }
    // Lays the picture's pixels onto the image of premultiplied pixels with its top-left corner at
    // the device point, within the device rectangle clip.
    void layOver(QImage &image, const QPoint &corner, const QRect &clip) const;

    struct Run {
        std::int32_t row, from, to; // device pixels, to not included
        bool opaque;                // every pixel opaque: a copy, not a blend
    };

private:
    QImage image_;
    std::vector<Run> runs_;
};

class GlyphRecording {
public:
    // Starts a recording of a glyph of the size, for a device of the ratio.
    void reset(int width, int height, int ratio);

    void setPen(const QColor &colour, int width);
    void setBrush(const QColor &colour);
    void setBrushClear();
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void fillRect(int x1, int y1, int x2, int y2, const QColor &colour);
    void figure(int kind, int x1, int y1, int x2, int y2);
    void textOut(int x, int y, const QString &text, bool repeats);

    // Whether a picture can stand for the calls: nothing drawn reaches far past the glyph.
    bool pictured() const { return pictured_; }
    // The glyph's rectangle, in its own coordinates.
    QRectF area() const { return QRectF(0, 0, width_, height_); }
    // The calls, which name the picture.
    const std::u32string &calls() const { return calls_; }
    // Makes the calls again on a canvas that draws.
    void replay(GlyphCanvas &canvas) const;
    // Whether an image's edge along keep (a rectangle in the glyph's coordinates) could move
    // pixels the calls draw: a line the painter strokes (slanted, or wide and not a bar), a figure
    // or a text that reaches past keep. Straight thin lines, bars and fills are whole rectangles of
    // pixels, which an edge only cuts.
    bool cutBy(const QRect &keep) const;

    // How far past the glyph's rectangle a line or figure may reach and still be pictured.
    static constexpr int kReach = 16;

private:
    void put(char32_t op, std::initializer_list<std::int32_t> values);
    bool reaches(int x, int y) const;

    std::u32string calls_;
    int width_ = 0;
    int height_ = 0;
    int penX_ = 0;
    int penY_ = 0;
    bool pictured_ = true;
};

// Paints a glyph of the size from its picture onto the painter, translated to the glyph's
// corner and clipped to it; record makes the glyph's calls on the canvas it is given. False when
// no picture serves (not a raster device of a whole pixel ratio, no whole-pixel translation, a
// glyph too large, calls reaching too far): the glyph is then to be painted directly.
// directClip: when the painter draws straight onto an image and clips to no more than a
// rectangle, that rectangle within the glyph, in its own coordinates: the picture's pixels that
// are not transparent are then laid onto the image within it by the rule Qt's painter lays them
// with, without the painter (whose clip is then left as it was).
bool paintGlyphPicture(QPainter &painter, int width, int height,
                       const std::function<void(GlyphCanvas &)> &record,
                       const QRectF *directClip = nullptr);

// The device pixels to a scheme pixel where pictures drawn once may be copied onto the painter:
// a raster device of a whole pixel ratio, the painter translating by whole pixels without
// antialiasing; 0 elsewhere (a vector picture would embed images, a fractional ratio move them).
int pictureRatio(const QPainter &painter);

// Whether the glyphs' pictures are used (on unless set off, as the tests do to compare).
void setGlyphPicturesUsed(bool used);
// Whether pictures are laid eight pixels at a time where the processor can (the default) or as
// on a processor that cannot, which the tests compare.
void setGlyphPicturesLaidWide(bool wide);

} // namespace strovik
