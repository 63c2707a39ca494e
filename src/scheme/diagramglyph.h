#pragma once

// The diagrams of a solve on the scheme: one glyph per bar with its hatched M, Q or N diagram
// (TEpur), or with its deflected line (TDeform), and the value labels of the diagram with its
// title (TEpurZnac). The diagram layer creates, re-places and frees them; the main window keeps
// their arrays in a DiagramGlyphs.
//
// Stacking: TEpur and TEpurZnac form a kind of their own above every other kind, so a diagram is
// drawn over the scheme and its values can be dragged; TDeform belongs to no kind and goes with
// the "other" glyphs beneath the elements, so the deflected line lies under the undeformed bars.
// (With the elements' transparency off, their backgrounds cover it.)
//
// Every glyph holds its own numbers (ordinates in pixels, node numbers of the solve) and reads
// only the node pixels of the model when it is placed, so a later change of the model cannot
// make it read out of range.

#include "analysis/bargeometry.h"
#include "analysis/diagram.h"
#include "scheme/glyph.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace strovik {

struct SchemeContext;

// The bar a diagram glyph stands on: its end nodes (1-based, as solved) and the direction of
// its local x in model axes.
struct DiagramBar {
    std::int32_t NI = 0, NJ = 0;
    double c = 1, s = 0;
};

// Where a bar lies on the scheme now: its end points and the unit vector of local +y, in
// scheme pixels (y downward). False when a node has no scheme point.
struct BarOnScheme {
    double xi = 0, yi = 0, xj = 0, yj = 0;
    double nx = 0, ny = -1; // local +y
    double length = 0;      // in pixels
};
bool barOnScheme(const Model &m, const SchemeMapping &g, const DiagramBar &bar, BarOnScheme &out);

// The hatched diagram of one bar. Tag is the element number.
class TEpur : public Glyph {
public:
    enum { Type = kEpurGlyphType };

    static constexpr int ShagShtrih = 10; // pixels between hatch lines, as in the load diagrams

    // o0, o1, o2: the ordinate along local +y in pixels, o(t) = o0 + o1 t + o2 t^2.
    TEpur(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
          int element, const DiagramBar &bar, double o0, double o1, double o2);

    int type() const override { return Type; }
    const char *kindName() const override { return "TEpur"; }
    // The band lets the mouse through to the scheme beneath it.
    bool takesPointer() const override { return false; }

    double ordinate(double t) const { return parabolaAt(o0_, o1_, o2_, t); }
    void placeOnNodes();

protected:
    void paintGlyph(GlyphCanvas &canvas) override;

private:
    DiagramBar bar_;
    double o0_, o1_, o2_;
    std::int32_t margin_ = 0;
    // Bar ends and local +y in glyph pixels, set when placed.
    BarOnScheme at_;
    bool placed_ = false;
};

// The deflected line of one bar. Tag is the element number.
class TDeform : public Glyph {
public:
    enum { Type = kDeformGlyphType };

    // pixelsPerUnit: how many pixels one unit of displacement takes.
    TDeform(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
            const BarDeflection &deflection, const DiagramBar &bar, double pixelsPerUnit);

    int type() const override { return Type; }
    const char *kindName() const override { return "TDeform"; }
    // The band lets the mouse through to the scheme beneath it.
    bool takesPointer() const override { return false; }

    // The deflected point at t in scheme pixels, as last placed.
    QPointF pointAt(double t) const;
    void placeOnNodes();

protected:
    void paintGlyph(GlyphCanvas &canvas) override;

private:
    BarDeflection deflection_;
    DiagramBar bar_;
    double pixelsPerUnit_;
    std::int32_t margin_ = 0;
    BarOnScheme at_;
    double flip_ = 1; // -1 when the scale is negative and the scheme is turned over
    bool placed_ = false;
};

// A value of a diagram written beside its ordinate, or the diagram's title. A value label of
// element Tag stands at the fraction t of its bar, outside the ordinate's tip; the title stands at
// the top-left corner of the scheme. Both can be dragged, and follow the value labels' hide and
// transparency settings.
class TEpurZnac : public Glyph {
public:
    enum { Type = kEpurZnacGlyphType };

    TEpurZnac(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
              int element, const DiagramBar &bar, double t, double ordinatePixels, double value,
              bool transp, char decimalSeparator);
    TEpurZnac(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
              const QString &title, bool transp);

    int type() const override { return Type; }
    const char *kindName() const override { return "TEpurZnac"; }
    bool hasText() const override { return true; }
    QString glyphText() const override;

    double value() const { return value_; }
    double t() const { return t_; }
    bool isTitle() const { return !title_.isEmpty(); }
    void placeOnBar();

protected:
    void paintGlyph(GlyphCanvas &canvas) override;

private:
    std::string numberText() const;

    DiagramBar bar_;
    double t_ = 0;
    double ordinate_ = 0;
    double value_ = 0;
    char decimalSeparator_ = '.';
    QString title_;
};

// The glyphs of the shown diagram; the layer items own them.
struct DiagramGlyphs {
    std::vector<TEpur *> arEpur;         // per element, for M, Q and N
    std::vector<TDeform *> arDeform;     // per element, for the deformed shape
    std::vector<TEpurZnac *> arEpurZnac; // the title first, then the values
};

// Creates the glyphs of the diagram of the solve (freeing those shown before): ordinates scaled
// so that the largest is VysotaEpur pixels, the values at both ends and at an extreme inside each
// bar (one value in the middle of a bar whose diagram is constant, none where it is 0), and the
// title. A result with values that are not numbers draws no ordinates; the title says so.
DiagramOutcome SozdatEpur(SchemeContext &c, DiagramGlyphs &glyphs, const FrameInput &input,
                          const FrameResult &result, DiagramKind kind, MomentConvention convention);
// Puts every diagram glyph on its nodes' current scheme points (after a scale change).
void RazmestEpur(SchemeContext &c, DiagramGlyphs &glyphs);
void UbratEpur(SchemeContext &c, DiagramGlyphs &glyphs);
// Applies the value labels' hide and transparency settings to the diagram's labels.
void StilEpurZnac(SchemeContext &c, DiagramGlyphs &glyphs);

} // namespace strovik
