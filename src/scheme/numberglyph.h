#pragma once

#include "scheme/glyph.h"

#include <cstdint>
#include <string>

namespace strovik {

// The number of one node, written just below and to the right of it. Tag is the node's 0-based
// index i; the text is i + 1. The glyph is given its text's width when it is created (a glyph of
// width 0 would never be painted by the scene), which is the width its first paint would choose.
class TNum : public Glyph {
public:
    enum { Type = kNumGlyphType };

    static constexpr int kHeight = 12;

    TNum(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings, int i,
         bool transp);

    int type() const override { return Type; }
    const char *kindName() const override { return "TNum"; }
    bool hasText() const override { return true; }
    QString glyphText() const override { return QString::number(std::int64_t(Tag) + 1); }
    std::string text() const { return std::to_string(std::int64_t(Tag) + 1); }

    // Puts the glyph at its node's scheme point plus the drag offset; false (and the glyph stays
    // where it is) when the node has no scheme point.
    bool placeAtNode();

protected:
    std::optional<Background> background() const override;
    void paintGlyph(GlyphCanvas &canvas) override;
};

} // namespace strovik
