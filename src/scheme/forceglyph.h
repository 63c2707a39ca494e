#pragma once

#include "scheme/glyph.h"
#include "scheme/glyphhelpers.h"

#include <cstdint>
#include <string>

namespace strovik {

enum TSilaType : std::uint8_t { stRight, stUp, stCW };

// The glyph of one non-zero nodal load component: an arrow for a horizontal or vertical force or
// a step-shaped sign for a moment, with the load's magnitude beside it. Tag is the component's
// index e in Nagr: node e div 3 + 1, component e mod 3 (Fx, Fy, M). The text is kept inside the
// glyph when short (as numbers are), so a glyph holds no heap memory of its own.
class TSila : public Glyph {
public:
    enum { Type = kSilaGlyphType };

    TSila(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
          float value, int e, bool transp, char decimalSeparator);

    int type() const override { return Type; }
    bool looksRepeat() const override { return true; }
    const char *kindName() const override { return "TSila"; }
    bool hasText() const override { return true; }
    QString glyphText() const override;
    // The text as the number text writes it (Latin-1).
    std::string text() const;

    TSilaType Sila() const { return sila_; }
    float val2() const { return val2_; }
    // The 1-based node the load belongs to.
    std::int64_t node() const { return std::int64_t(Tag) / 3 + 1; }

    // Puts the glyph at its node's scheme point plus the drag offset; false (and the glyph stays
    // where it is) when the node has no scheme point.
    bool placeAtNode();

protected:
    std::optional<Background> background() const override;
    void paintGlyph(GlyphCanvas &canvas) override;

private:
    float val2_;
    ShortText label_;
    TSilaType sila_ = stRight;
    char decimalSeparator_;
};

} // namespace strovik
