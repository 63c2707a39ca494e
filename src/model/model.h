#pragma once

// The one in-memory description of the plane bar structure being worked on. Its names are
// transliterated Russian words (Uzel node, Jestk stiffness, Opora support, Raspr distributed
// load, ...): docs/glossary.md gives every one.
//
// Numbering: nodes, elements, stiffness types, prescribed displacements and load records are
// numbered from 1 in files, tables and messages; the arrays here are indexed from 0, so item k
// lives at index k - 1. Numbers stored inside arrays (NI, NJ, TipJestk, NZ, record numbers) are
// the 1-based numbers, and may point outside the model after a careless file: every user of them
// checks the range before indexing (see inNodeRange and friends below).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace strovik {

using Real = long double; // 80-bit extended precision on x86-64
using Count = std::uint16_t;

// Marks a support component that is not prescribed.
inline constexpr Real kNotPrescribed = 99999.0L;

struct ZapJestk {
    std::int32_t Nomer = 0;
    Real A = 0;
    Real J = 0;
    Real E = 0;
};

struct ZapOpor {
    std::int32_t Uzel = 0;
    Real PerX = 0;
    Real PerY = 0;
    Real PerUgol = 0;
};

struct ZapRaspr {
    std::int32_t NomElem = 0;
    Real Qx = 0;
    Real Qy = 0;
};

struct Model {
    Count NUzl = 0;
    Count NElem = 0;
    Count NJestk = 0;
    Count NOpor = 0;
    Count NPer = 0;
    Count NRaspr = 0;
    Count NArOpor = 0;

    // Nodes (length NUzl; Nagr 3 * NUzl: Fx, Fy, M of each node).
    std::vector<Real> X, Y, Nagr;
    std::vector<std::uint8_t> SvobUzel; // Boolean; bytes so that the vector stays a plain array

    // Elements (length NElem).
    std::vector<std::int32_t> NI, NJ;
    std::vector<std::uint8_t> TipElem;
    std::vector<std::int32_t> TipJestk;
    std::vector<Real> Dlina, Qx, Qy;

    std::vector<ZapJestk> arJestk; // length NJestk
    // What block 10 of the file read gave for each element (Nomer holds the element's stiffness
    // type). A stiffness type takes the values of its first element; the analysis takes each
    // element's own values from here, which differ where the file gave one type several.
    // Length NElem after a read, empty for a model that did not come from a file.
    std::vector<ZapJestk> ElemJestk;

    // Prescribed displacements (length NPer).
    std::vector<std::int32_t> NZ;
    std::vector<Real> PER;

    std::vector<ZapOpor> arOpor; // length NArOpor, except right after Sbros
    std::vector<ZapRaspr> Rasp;  // length NRaspr

    Real Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;

    // The title line of the file the model was read from (UTF-8); none for a model that was not
    // read, such as a new one.
    std::optional<std::string> Zagolovok;
    // The block of the file in which it ended while numbers were still due (read as 0); 0 when
    // it ended where a file may.
    std::uint8_t endedInBlock = 0;
    // What the reader did with load lines it could not keep as written (a line for an element
    // that does not exist is left out, a second line for an element replaces the first), one
    // message per line naming it.
    std::vector<std::string> readNotes;

    std::string Proekt;  // file name of the project without its directory
    std::string ProgDir; // directory of the program, no trailing separator

    bool inNodeRange(std::int64_t k) const {
        return k >= 1 && k <= NUzl && k <= std::int64_t(X.size());
    }
    bool inElemRange(std::int64_t e) const {
        return e >= 1 && e <= NElem && e <= std::int64_t(NI.size());
    }
};

// Degree-of-freedom codes: node = (code + 2) div 3, direction = code mod 3 (1 X, 2 Y, 0 rotation),
// both truncating toward zero as integer division does; 64-bit so that no code overflows.
inline std::int64_t dofNode(std::int32_t code) {
    return (std::int64_t(code) + 2) / 3;
}
inline std::int32_t dofDirection(std::int32_t code) {
    return code % 3;
}

// The length of the bar between nodes i and j (0-based indexes, both held by X and Y).
Real elementLength(const Model &m, std::size_t i, std::size_t j);

// The model reset: runs freeGlyphs (the scheme's layers free their glyphs there), then empties the
// arrays (keeping their storage for the next model) and zeroes the counts. NArOpor, the bounding
// box and the texts keep their values.
void Sbros(Model &m, const std::function<void()> &freeGlyphs = {});

// The derivations that complete the store after a read and before a build. Numbers that point
// outside the model are never used as indexes: PostrJestk skips stiffness types outside
// 1..65535, PostrSvobUzel skips codes whose node is not in 1..NUzl, and PostrKodOpor keeps the
// low 32 bits of the glyph code of a code far outside the model.
void PostrJestk(Model &m);
// For each stiffness type whose elements the file read gave different A, J, E, a message naming
// the type and the first element that differs from the type's values (those of its first
// element, which a written file gives them all).
std::vector<std::string> varyingSectionMessages(const Model &m);
void PostrOpor(Model &m);
void PostrRasp(Model &m);
// The support glyph codes, one per entry of NZ, into KodOpor (sized NPer); an entry of a
// negative direction keeps the code it had.
void PostrKodOpor(const Model &m, std::vector<std::int32_t> &KodOpor);
void PostrSvobUzel(Model &m);
// Returns false (and changes nothing) when the model has no node to start from.
bool PostrGabarit(Model &m);
// The largest |Qy| and the factor that draws it VysotaEpur pixels deep (1 without such loads).
void PostrKoefEpur(const Model &m, std::int32_t VysotaEpur, Real &MaxQy, Real &KoefEpur);

} // namespace strovik
