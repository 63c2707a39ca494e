#pragma once

#include <cstdint>

namespace strovik {

// The kinds of glyph the settings hide or make transparent, in the settings window's order.
enum class GlyphKind { Numbers, Forces, Elements, Supports, Values };

// Program-wide display settings. Every run starts with these built-in values; only the settings
// window and settings files change them.
struct DisplaySettings {
    std::int32_t RazmerUzla = 5;  // glyph size unit in pixels
    std::int32_t VysotaEpur = 70; // height of the largest load diagram, also the field border
    bool NumTransp = true;
    bool SilaTransp = true;
    bool ElemsTransp = true;
    bool ZnacenTransp = true;
    bool OporaTransp = true;
    bool NumHide = false;
    bool SilaHide = false;
    bool ElemsHide = false;
    bool ZnacHide = false;
    bool OporaHide = false;
    bool Risovat = true;
    bool SLAUOff = false;
    bool PokazMax = true;
    float MinDlina = 1e-7f; // smallest element length the element checks accept
    std::int32_t HRange = 1500;
    std::int32_t VRange = 1000;
};

} // namespace strovik
