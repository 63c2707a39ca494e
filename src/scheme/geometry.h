#pragma once

// The mapping of model coordinates onto the scheme's pixels: the drawing field and the fit scale
// (PostrMastab), and the node positions at the user's scale (PostrPix). Plain arithmetic over the
// model, free of Qt.

#include "model/model.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace strovik {

// Where the scheme puts the model: the drawing field, the fit scale and the scale in force with
// its shift, and each node's scheme point. Kept beside the model by whoever draws it; the model
// itself knows nothing of pixels. Scheme x = MastabTek X + SdvigX, scheme y = -MastabTek Y +
// SdvigY; the field runs from (PixLeft, PixTop) to (PixRight, PixBottom).
struct SchemeMapping {
    // The scheme point of node k at index k - 1; as long as the model has nodes once a build or
    // a read has sized it.
    std::vector<std::int32_t> XPix, YPix;
    std::int32_t PixLeft = 0, PixRight = 0, PixTop = 0, PixBottom = 0;
    Real MastabFit = 0, MastabTek = 0, SdvigX = 0, SdvigY = 0;
    // The drawing's own codes of the supports, one per entry of NZ: derived at every build, a
    // side chosen with a double click kept until the next.
    std::vector<std::int32_t> KodOpor;
    // The largest |Qy| and the factor that draws it VysotaEpur pixels deep.
    Real MaxQy = 0, KoefEpur = 0;
};

// Fit used for a direction in which the model has no extent.
inline constexpr Real kNoSpanFit = 1e100L;

// Rounds to the nearest integer, an exact half to the even neighbour (2.5 -> 2, -2.5 -> -2);
// nothing when the result does not fit in 32 bits or v is not a number.
std::optional<std::int32_t> roundToPixel(Real v);

// The same rounding for values known to be moderate (offsets inside a glyph); a result outside
// the 32-bit range is clamped, NaN gives 0, so that the caller never meets undefined arithmetic.
std::int32_t roundPixel(Real v);

// Chooses the drawing field inside a surface of H x V pixels, leaving VysotaEpur + 20 pixels free,
// and the scale MastabFit at which the model's bounding box fits it. PixLeft is only set when the
// surface is wider than high; otherwise it keeps its last value.
void PostrMastab(const Model &m, SchemeMapping &g, std::int32_t H, std::int32_t V,
                 std::int32_t VysotaEpur);

// Applies the scale MastabProc (per cent of MastabFit) and computes every node's scheme point.
// Returns false, changing nothing, when a node would land outside the 32-bit range (an enormous
// percentage) or the scale is not a number. A model whose nodes all share one point (no extent in
// either direction) is put at the field's top-left corner: there the fit is kNoSpanFit, against
// which the field offset would be lost.
bool PostrPix(const Model &m, SchemeMapping &g, double MastabProc);

// Whether PostrPix would succeed at the percentage; changes nothing.
bool fitsAtScale(const Model &m, const SchemeMapping &g, double MastabProc);

// Where the nodes go when PostrPix fails even at the default scale: the model's extent is so small
// against its distance from the origin (or against the field) that the fit scale overflows or
// the nodes leave the 32-bit range. Every node is put at the field's top-left corner, as for a
// model without extent, with a zero scale.
void placeNodesAtFieldCorner(const Model &m, SchemeMapping &g);

// Places every node with the mapping in force (MastabTek, SdvigX, SdvigY), as an edited model is
// drawn so that what the user did not touch stays where it was. False, changing nothing, when
// there is no mapping (a zero scale) or a node would leave the 32-bit range.
bool placeWithMapping(const Model &m, SchemeMapping &g);
// The same for node k (0-based) alone, as a moved node is placed.
bool placeNodeWithMapping(const Model &m, SchemeMapping &g, std::size_t k);

// Told the entry of NZ and the support glyph code now drawn when the user puts a support link's
// wall or ground on the other side of its node (a double click).
using SupportSideChosen = std::function<void(std::size_t entry, std::int32_t code)>;

// What the user is told, once, when the nodes had to be put at the corner.
inline constexpr const char *kSchemeDoesNotFitMessage =
    "Схему нельзя вписать в окно: размеры модели слишком малы по сравнению с её "
    "координатами. Все узлы показаны в левом верхнем углу поля.";

} // namespace strovik
