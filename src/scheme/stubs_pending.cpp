// Layers whose glyph classes are still being written: empty bodies keep the program linking. Each
// one moves to its glyph's source file when that glyph arrives.
#include "scheme/layers.h"

namespace strovik {

void SozdatNum(SchemeContext &) {}
void RazmestNum(SchemeContext &) {}
void UbratNum(SchemeContext &) {}

void SozdatSila(SchemeContext &) {}
void RazmestSila(SchemeContext &) {}
void UbratSila(SchemeContext &) {}

void SozdatOpor(SchemeContext &) {}
void RazmestOpor(SchemeContext &) {}
void UbratOpor(SchemeContext &) {}

void SozdatZnac(SchemeContext &, char) {}
void UbratZnac(SchemeContext &) {}

} // namespace strovik
