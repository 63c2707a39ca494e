#pragma once

// The shared base of the five scheme glyphs (TElem, TSila, TOpora, TNum, TZnacenie).
//
// How a glyph class plugs in:
// - Derive from Glyph; pass the model and display settings (kept as pointers, read at paint and
//   placement), the Tag, the transparency and whether the user may drag it (TOpora may not).
// - Declare `enum { Type = kXxxGlyphType };` with the matching constant below and return it from
//   type() (glyph_cast uses it); return the class name from kindName() and, when the glyph shows a
//   text, the text from glyphText() (the batch dump lists both).
// - Set the size with setSize() and place the glyph with
//   placeAt(x, y), x and y being the scheme point of its top-left corner. The scene's coordinates
//   are scheme pixels, so the scroll position never enters the arithmetic. Left()/Top() read the
//   position back.
// - A glyph that stands on an opaque cell returns it from background() rather than filling it.
// - Implement paintGlyph(GlyphCanvas &) in glyph coordinates (origin at the top-left corner). The
//   canvas follows the drawing rules of the scheme (lines stop one pixel short of their end point,
//   rectangles and ellipses by bounding box, text by its top-left corner) and clips to the glyph's
//   rectangle. paintGlyph must not change geometry: any size a glyph derives from its text or from
//   node positions is set when it is created or re-placed, never while painting. It is not called
//   while the glyph is being dragged.
// - Hand the new glyph to SchemeLayers::addGlyph (layers.h), which puts it above every glyph of
//   its kind created before it (the kinds stack elements, node numbers, forces, supports, value
//   labels from the bottom up); its layer keeps the pointer in its array and frees it with
//   SchemeLayers::freeGlyphs. A glyph never creates other glyphs nor talks to the user.
// - A glyph is not an item of the scene but a plain record (a large model has half a million of
//   them, and a QGraphicsItem costs four times the memory and time of one): the layer item of its
//   kind paints it and hands it the mouse events (glyphlayeritem.h). setVisible, update and
//   placeAt/setSize tell the layer item what to repaint.
// - Dragging (smsX/smsY, Dragging, GrabX/GrabY, StartLeft/StartTop) and mouse hits on the whole
//   rectangle are done here; a derived class only reads smsX/smsY when its layer re-places it.
//   A non-draggable glyph still takes the press, so the glyph beneath it is not dragged instead;
//   it can override mouseDoubleClickEvent.
// - StyleChanged() asks for a repaint; call it after changing Transp from outside.

#include <QColor>
#include <QGraphicsItem>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

class QFont;
class QFontMetrics;
class QImage;
class QPainter;

namespace strovik {

struct DisplaySettings;
class GlyphLayerItem;
struct Model;
struct SchemeMapping;

enum GlyphTypes {
    kElemGlyphType = QGraphicsItem::UserType + 1,
    kSilaGlyphType = QGraphicsItem::UserType + 2,
    kOporaGlyphType = QGraphicsItem::UserType + 3,
    kNumGlyphType = QGraphicsItem::UserType + 4,
    kZnacenieGlyphType = QGraphicsItem::UserType + 5,
    // The diagrams of a solve (diagramglyph.h).
    kEpurGlyphType = QGraphicsItem::UserType + 6,
    kEpurZnacGlyphType = QGraphicsItem::UserType + 7,
    kDeformGlyphType = QGraphicsItem::UserType + 8,
};

// The font of every glyph text: MS Sans Serif 8 pt at 96 dpi, an 11-pixel character height, in
// black. Where that font is missing the nearest sans-serif font of the same pixel size stands in.
const QFont &glyphFont();
const QFontMetrics &glyphFontMetrics();

// A pen-and-brush canvas over a QPainter with the drawing rules the glyph pictures were designed
// for: a line covers its start pixel up to, but not including, its end pixel; lineTo continues
// from the last end point; a rectangle or an ellipse is given by its bounding box (x1, y1)-(x2, y2)
// whose right and bottom edges lie outside the figure; text is placed by its top-left corner and,
// with a solid brush, stands on a cell of the brush colour. Pens start black and 1 pixel wide; the
// brush starts solid white.
class GlyphRecording;
class GlyphCanvas {
public:
    // fontSet: the painter already holds the glyph font.
    explicit GlyphCanvas(QPainter &painter, bool fontSet = false);
    // A canvas that draws nothing and writes every call down (glyphpicture.h).
    explicit GlyphCanvas(GlyphRecording &recording);

    void setPen(const QColor &colour, int width = 1);
    void setBrush(const QColor &colour); // solid
    void setBrushClear();

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void line(int x1, int y1, int x2, int y2);
    // Fills (x1, y1) up to but not including (x2, y2) with the brush colour; no outline.
    void fillRect(int x1, int y1, int x2, int y2, const QColor &colour);
    void rectangle(int x1, int y1, int x2, int y2);
    void ellipse(int x1, int y1, int x2, int y2);
    void textOut(int x, int y, const QString &text, bool repeats = false);
    // The same for a Latin-1 text, which a number glyph has at hand without a QString; repeats
    // tells that the same text is likely on many glyphs (a load value), which then draw faster.
    void textOut(int x, int y, std::string_view latin1, bool repeats = false);

    // The painter draws straight onto an image (its device) at the whole ratio, translating by
    // whole pixels and clipping to the device rectangle clip: texts and figures may be laid onto
    // it directly.
    void setDirect(int ratio, const QRect &clip) {
        directRatio_ = ratio;
        directClip_ = clip;
    }

    static int textWidth(const QString &text);
    static int textHeight(const QString &text);

    // The part of glyph coordinates that lands on the paint device, so that a glyph far larger
    // than the view can skip what nobody sees (while recording: the glyph's own rectangle).
    QRectF visibleArea() const;

private:
    void fill(int x, int y, int width, int height, const QColor &colour);
    void applyPen();
    void applyBrush();
    void applyTextPen();
    void thinLine(int x0, int y0, int x1, int y1);
    void drawFigure(int kind, int x1, int y1, int x2, int y2);
    // The device pixel of the glyph point when drawing straight onto the image (setDirect).
    QPoint devicePoint(int x, int y) const;

    QPainter &painter_;
    GlyphRecording *recording_ = nullptr;
    QColor penColour_;
    int penWidth_ = 1;
    QColor brushColour_;
    bool brushClear_ = false;
    // The painter's pen, brush and font are set only when a drawing call needs them.
    bool penApplied_ = false;
    bool brushApplied_ = false;
    bool fontApplied_;
    int penX_ = 0;
    int penY_ = 0;
    int directRatio_ = 0;
    QRect directClip_;
};

class Glyph {
public:
    Glyph(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
          int tag, bool transp, bool draggable);
    virtual ~Glyph();

    Glyph(const Glyph &) = delete;
    Glyph &operator=(const Glyph &) = delete;

    // Glyphs live in the glyph heap (glyphheap.h).
    static void *operator new(std::size_t size);
    static void operator delete(void *glyph, std::size_t size);

    // Position (the scheme point of the top-left corner) and size, in pixels.
    int Left() const { return x_; }
    int Top() const { return y_; }
    QPointF pos() const { return QPointF(x_, y_); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void placeAt(int x, int y) { setPos(x, y); }
    void setLeft(int x) { setPos(x, pos().y()); }
    void setTop(int y) { setPos(pos().x(), y); }
    void setSize(int width, int height);
    // Positions are whole pixels; a fraction is dropped.
    void setPos(qreal x, qreal y);
    void setPos(const QPointF &point) { setPos(point.x(), point.y()); }
    // Whether the glyph is shown: it is, and its kind is (SchemeLayers::setKindShown).
    bool isVisible() const;
    void setVisible(bool visible);
    // Asks for a repaint of the glyph (or of a part of it, in glyph coordinates).
    void update(const QRectF &rect = QRectF());
    // The glyph's rectangle in scheme pixels.
    QRectF schemeRect() const { return QRectF(x_, y_, width_, height_); }

    // Hands a mouse event that the layer item received to this glyph's handlers.
    void deliverMouseEvent(QGraphicsSceneMouseEvent *event);

    // The kind (kElemGlyphType, ...); 0 for a glyph of no kind of the scheme.
    virtual int type() const { return 0; }
    // The class name shown by the batch dump ("TElem", ...).
    virtual const char *kindName() const = 0;
    // The glyph's text, when it has one (the dump shows it).
    virtual bool hasText() const { return false; }
    virtual QString glyphText() const { return {}; }

    // Asks for a repaint, as after a change of Transp made from outside.
    void StyleChanged();

    bool draggable() const { return draggable_; }
    // Whether the glyph's look repeats on many glyphs of its kind (a force, a load label, a
    // support), so that it is painted from a picture drawn once (glyphpicture.h).
    virtual bool looksRepeat() const { return false; }
    // Whether the glyph takes the mouse where it lies; one that does not lets the press through
    // to the glyph beneath it, as a diagram's band over the scheme does.
    virtual bool takesPointer() const { return true; }
    // What the glyph lays under its drawing: a rectangle in its own coordinates, filled with an
    // opaque colour just before paintGlyph is called (paintGlyph does not fill it itself). A
    // layer leaves out a glyph whose rectangle the backgrounds of glyphs above it cover whole.
    struct Background {
        QRect rect;
        QRgb colour = 0;
    };
    virtual std::optional<Background> background() const { return std::nullopt; }
    // The glyph's rectangle in its own coordinates.
    QRectF boundingRect() const;
    // Paints the glyph with its top-left corner at the painter's origin, clipped to its rectangle.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option = nullptr,
               QWidget *widget = nullptr);

    int Tag = 0;
    bool Transp = true;
    // Offset of the top-left corner from the glyph's anchor point; a drag adds to it.
    std::int32_t smsX = 0;
    std::int32_t smsY = 0;
    // Drag state: the press point in glyph coordinates and the position the drag started from.
    bool Dragging = false;
    std::int32_t GrabX = 0;
    std::int32_t GrabY = 0;
    std::int32_t StartLeft = 0;
    std::int32_t StartTop = 0;

protected:
    virtual void paintGlyph(GlyphCanvas &canvas) = 0;

    const Model &model() const { return *model_; }
    const SchemeMapping &mapping() const { return *mapping_; }
    const DisplaySettings &settings() const { return *settings_; }

    virtual void mousePressEvent(QGraphicsSceneMouseEvent *event);
    virtual void mouseMoveEvent(QGraphicsSceneMouseEvent *event);
    virtual void mouseReleaseEvent(QGraphicsSceneMouseEvent *event);
    virtual void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event);

private:
    friend class GlyphLayerItem;

    QPoint pointInGlyph(const QGraphicsSceneMouseEvent *event) const;
    // The background, then paintGlyph.
    void draw(GlyphCanvas &canvas);
    // Paints for the layer item, which has translated the painter to the glyph and set its font;
    // the clip replaces the previous glyph's, limited to the layer item's own clip. direct: the
    // painter draws straight onto an image, clipped to no more than outerClip, so a picture may
    // be laid onto the image itself (paintGlyphPicture).
    void paintInLayer(QPainter &painter, const QRectF &outerClip, bool hasOuterClip, bool direct);
    void repaintArea(const QRectF &schemeArea);

    const Model *model_;
    const SchemeMapping *mapping_;
    const DisplaySettings *settings_;
    GlyphLayerItem *layer_ = nullptr;
    std::uint32_t slot_ = 0; // index in the layer item's list
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool visible_ = true;
    bool draggable_;
};

// The glyph as a G when it is of G's kind (G::Type), else nullptr.
template <class G> G *glyph_cast(Glyph *glyph) {
    return glyph && glyph->type() == int(G::Type) ? static_cast<G *>(glyph) : nullptr;
}
template <class G> const G *glyph_cast(const Glyph *glyph) {
    return glyph && glyph->type() == int(G::Type) ? static_cast<const G *>(glyph) : nullptr;
}

} // namespace strovik
