#pragma once

#include "scheme/geometry.h"
#include "scheme/glyph.h"

#include <cstdint>

namespace strovik {

class Platform;

enum TOporaType : std::uint8_t { stZadelka, stLefto, stDowno, stUpo, stRighto };

// The kind a support glyph code stands for (code mod 5: 0 rotation, 1 and 3 an X link with its
// wall on the left or right, 2 and 4 a Y link with its ground below or above) and the node it
// belongs to, (code + 4) div 5.
TOporaType oporaTypeOfCode(std::int32_t code);
std::int64_t nodeOfSupportCode(std::int32_t code);

// The symbol of one prescribed displacement at its node: a square for a rotation, a link of two
// hinges ending at a wall or ground line for an X or Y displacement. Tag is the node number
// (1-based), IndexKod the entry of NZ and KodOpor it draws. Not draggable; a double click on a link
// moves its wall or ground to the other side of the node, with a beep, and tells the layers'
// supportSideChosen, whose owner records the side in KodOpor.
class TOpora : public Glyph {
public:
    enum { Type = kOporaGlyphType };

    TOpora(const Model &model, const SchemeMapping &mapping, const DisplaySettings &settings,
           Platform &platform, const SupportSideChosen &sideChosen, int n, int i, TOporaType kind,
           bool transp);

    int type() const override { return Type; }
    bool looksRepeat() const override { return true; }
    const char *kindName() const override { return "TOpora"; }
    TOporaType Opora() const { return opora_; }
    std::int32_t IndexKod() const { return indexKod_; }

    // Sets the kind, then sizes and places the glyph by it. A kind outside 0..4 changes nothing
    // but the kind.
    void SetOpora(TOporaType kind);
    // Places the glyph by its kind at its node, keeping its size; false (and the glyph stays where
    // it is) when the node has no scheme point.
    bool placeAtNode();
    // What a double click does after its beep.
    void flipSide();

protected:
    std::optional<Background> background() const override;
    void paintGlyph(GlyphCanvas &canvas) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // The double click beeps and tells the side chosen.
    const SupportSideChosen *sideChosen_;
    Platform *platform_;
    std::int32_t indexKod_;
    TOporaType opora_;
};

} // namespace strovik
