#pragma once

#include "scheme/glyph.h"
#include "scheme/glyphhelpers.h"

#include <cstdint>
#include <string>

namespace strovik {

// The label of one distributed load of an element: "qY= " with the transverse load inside the
// element's load diagram, or "qX= " with the longitudinal load beside the bar. Tag is the element
// number k (1-based). The label is anchored at the fraction dola of the bar from node NI, moved by
// the shift its layer computed; it is never re-placed, as every scale change creates the labels
// anew. The text is kept inside the glyph when short (as it is), so a label holds no heap memory
// of its own, and the glyph is given the text's size when it is created (a glyph of width 0 would
// never be painted by the scene).
class TZnacenie : public Glyph {
public:
    enum { Type = kZnacenieGlyphType };

    static constexpr int kMinHeight = 15;

    // axis is 'Y' for the transverse load, 'X' for the longitudinal one.
    TZnacenie(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
              int k, std::int32_t shiftX, std::int32_t shiftY, float dola, char axis, float value,
              bool transp, char decimalSeparator);

    int type() const override { return Type; }
    bool looksRepeat() const override { return true; }
    const char *kindName() const override { return "TZnacenie"; }
    bool hasText() const override { return true; }
    QString glyphText() const override;
    // The text as the number text writes it (Latin-1).
    std::string text() const;

    float dola() const { return dola_; }
    float value() const { return value_; }
    char axis() const { return axis_; }
    // Places the label at dola of its bar, shifted by ShiftX, ShiftY and the user's drag; a bar
    // whose nodes are missing leaves it where it is.
    void placeOnElement(const Model &model);

    std::int32_t ShiftX = 0;
    std::int32_t ShiftY = 0;

protected:
    std::optional<Background> background() const override;
    void paintGlyph(GlyphCanvas &canvas) override;

private:
    float dola_;
    float value_;
    ShortText label_;
    char axis_;
    char decimalSeparator_;
};

} // namespace strovik
