#include "model/model.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace strovik {

namespace {

// The number of items a loop over a count may visit: the count, but never more than the array
// actually holds, so that a count out of step with its array cannot make a loop read past it.
template <class Vec> std::size_t itemsHeld(std::size_t count, const Vec &array) {
    return std::min(count, array.size());
}

// Emptied arrays keep their storage: the next read of a model of similar size then fills memory
// that is already mapped instead of faulting in fresh pages, which on a 65535-node model costs
// more than the reading itself.
template <class Vec> void emptyKeepingStorage(Vec &v) {
    v.clear();
}

} // namespace

// Kept out of line: inside the large reading function the compiler calls the library's square
// root instead of the processor's instruction, which costs a tenth of the reading time. The
// coordinates are passed as indexes, not values: 80-bit arguments go through the stack, and a
// value stored and loaded again right away stalls the processor.
[[gnu::noinline]] Real elementLength(const Model &m, std::size_t i, std::size_t j) {
    const Real dx = m.X[j] - m.X[i];
    const Real dy = m.Y[j] - m.Y[i];
    return std::sqrt(dx * dx + dy * dy);
}

void Sbros(Model &m, const std::function<void()> &freeGlyphs) {
    if (freeGlyphs)
        freeGlyphs();

    emptyKeepingStorage(m.arJestk);
    emptyKeepingStorage(m.ElemJestk);
    emptyKeepingStorage(m.arOpor);
    emptyKeepingStorage(m.TipJestk);
    emptyKeepingStorage(m.TipElem);
    emptyKeepingStorage(m.NI);
    emptyKeepingStorage(m.NJ);
    emptyKeepingStorage(m.X);
    emptyKeepingStorage(m.Y);
    emptyKeepingStorage(m.Dlina);
    emptyKeepingStorage(m.Qx);
    emptyKeepingStorage(m.Qy);
    emptyKeepingStorage(m.Rasp);
    emptyKeepingStorage(m.NZ);
    emptyKeepingStorage(m.PER);
    emptyKeepingStorage(m.SvobUzel);
    emptyKeepingStorage(m.Nagr);
    m.Zagolovok.reset();
    m.readNotes.clear();

    m.NElem = 0;
    m.NUzl = 0;
    m.NJestk = 0;
    m.NOpor = 0;
    m.NRaspr = 0;
    m.NPer = 0;
    m.endedInBlock = 0;
}

void PostrJestk(Model &m) {
    m.arJestk.clear();
    std::int32_t highest = 0;
    const std::size_t n = itemsHeld(m.NElem, m.TipJestk);
    for (std::size_t e = 0; e < n; ++e) {
        const std::int32_t b = m.TipJestk[e];
        // A type number below 1 has no slot, and one above 65535 could not be counted by the
        // 16-bit NJestk (and would make the table absurdly large): such elements are skipped
        // here and left for the consistency checks to report before the model is written.
        if (b < 1 || b > 65535)
            continue;
        if (b > highest) {
            highest = b;
            m.arJestk.resize(std::size_t(b));
        }
        ZapJestk &rec = m.arJestk[std::size_t(b) - 1];
        if (rec.Nomer == b)
            continue;
        // The values block 10 gave the first element of the type, where the model was read.
        rec = e < m.ElemJestk.size()
                  ? ZapJestk{b, m.ElemJestk[e].A, m.ElemJestk[e].J, m.ElemJestk[e].E}
                  : ZapJestk{b, 1.0L, 1.0L, 1.0L};
    }
    m.NJestk = Count(highest);
}

std::vector<std::string> varyingSectionMessages(const Model &m) {
    std::vector<std::string> out;
    const std::size_t n = std::min(itemsHeld(m.NElem, m.TipJestk), m.ElemJestk.size());
    std::vector<bool> told(m.arJestk.size(), false);
    for (std::size_t e = 0; e < n; ++e) {
        const std::int32_t b = m.TipJestk[e];
        if (b < 1 || std::size_t(b) > m.arJestk.size() || told[std::size_t(b) - 1])
            continue;
        const ZapJestk &type = m.arJestk[std::size_t(b) - 1];
        const ZapJestk &own = m.ElemJestk[e];
        if (own.A == type.A && own.J == type.J && own.E == type.E)
            continue;
        told[std::size_t(b) - 1] = true;
        out.push_back("Элементы с типом жесткости " + std::to_string(b) +
                      " имеют в файле разные A, J, E: элемент " + std::to_string(e + 1) +
                      " отличается от первого элемента этого типа. При записи всем элементам "
                      "типа будут даны A, J, E типа жесткости " +
                      std::to_string(b) + ".");
    }
    return out;
}

void PostrOpor(Model &m) {
    m.NArOpor = 0;
    // Rebuilt from its first record; emptying it first keeps its length equal to NArOpor even
    // when there is no prescribed displacement at all.
    m.arOpor.clear();

    // Where the record of each node is, so that a model with tens of thousands of supported
    // nodes is not searched record by record: the first (and only) record with Uzel = k is the
    // one found here, exactly as a search from the first record would find it. Node numbers in
    // 1..NUzl use a plain table; the rare out-of-range ones a map.
    std::vector<std::int32_t> recordOfNode(std::size_t(m.NUzl) + 1, -1);
    std::unordered_map<std::int64_t, std::int32_t> recordOfOtherNode;

    const std::size_t n = std::min({std::size_t(m.NPer), m.NZ.size(), m.PER.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t c = m.NZ[i];
        const std::int64_t k = dofNode(c);
        const std::int32_t d = dofDirection(c);

        std::int32_t *slot = nullptr;
        if (k >= 1 && k <= m.NUzl)
            slot = &recordOfNode[std::size_t(k)];
        else
            slot = &recordOfOtherNode.try_emplace(k, -1).first->second;

        // Records are filled field by field: an 80-bit value stored and loaded again right away
        // (as copying a whole record does) stalls the processor.
        if (*slot < 0) {
            *slot = std::int32_t(m.arOpor.size());
            ++m.NArOpor;
            ZapOpor &added = m.arOpor.emplace_back();
            // k comes from a 32-bit code, so |k| < 2^31 / 3 and fits the record's field.
            added.Uzel = std::int32_t(k);
            added.PerX = kNotPrescribed;
            added.PerY = kNotPrescribed;
            added.PerUgol = kNotPrescribed;
        }
        ZapOpor &rec = m.arOpor[std::size_t(*slot)];
        if (d == 1)
            rec.PerX = m.PER[i];
        else if (d == 2)
            rec.PerY = m.PER[i];
        else if (d == 0)
            rec.PerUgol = m.PER[i];
    }
}

void PostrRasp(Model &m) {
    // Built in place of the old list, reusing its storage.
    m.Rasp.clear();
    const std::size_t n = std::min({std::size_t(m.NElem), m.Qx.size(), m.Qy.size()});
    for (std::size_t e = 0; e < n; ++e) {
        if (m.Qy[e] != 0 || m.Qx[e] != 0) {
            // Field by field, for the reason given in PostrOpor.
            ZapRaspr &r = m.Rasp.emplace_back();
            r.NomElem = std::int32_t(e + 1);
            r.Qx = m.Qx[e];
            r.Qy = m.Qy[e];
        }
    }
    m.NRaspr = Count(m.Rasp.size());
}

void PostrKodOpor(const Model &m, std::vector<std::int32_t> &KodOpor) {
    KodOpor.resize(m.NPer);
    const std::size_t n = itemsHeld(m.NPer, m.NZ);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t c = m.NZ[i];
        const std::int64_t k = dofNode(c);
        // Worked out in 64 bits so that no code overflows; a code far outside the model then
        // keeps only the low 32 bits of its glyph code, which is as meaningless as the code
        // itself but well defined.
        std::int64_t kod = 0;
        switch (dofDirection(c)) {
        case 0:
            kod = 5 * k;
            break;
        case 1:
            kod = 5 * k - 4;
            break;
        case 2:
            kod = 5 * k - 3;
            break;
        default:
            continue; // negative codes: the entry keeps its glyph code
        }
        KodOpor[i] = std::int32_t(kod);
    }
}

void PostrSvobUzel(Model &m) {
    m.SvobUzel.assign(m.NUzl, 1);
    const std::size_t n = itemsHeld(m.NPer, m.NZ);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t c = m.NZ[i];
        if (dofDirection(c) <= 0)
            continue;
        // A code whose node is not in the model has no flag to clear; it is skipped.
        const std::int64_t k = dofNode(c);
        if (k >= 1 && k <= m.NUzl)
            m.SvobUzel[std::size_t(k) - 1] = 0;
    }
}

bool PostrGabarit(Model &m) {
    // Without a first node there is nothing to start the box from; the reader turns this into
    // its read error. The arrays are tested too, in case a count ran ahead of them.
    const std::size_t n = std::min({std::size_t(m.NUzl), m.X.size(), m.Y.size()});
    if (n == 0)
        return false;
    // Kept in locals while the nodes are walked: a field of the model stored and compared again
    // at the next node would stall the processor at every new extreme.
    Real xmin = m.X[0], xmax = m.X[0], ymin = m.Y[0], ymax = m.Y[0];
    for (std::size_t k = 1; k < n; ++k) {
        if (m.X[k] > xmax)
            xmax = m.X[k];
        if (m.Y[k] > ymax)
            ymax = m.Y[k];
        if (m.X[k] < xmin)
            xmin = m.X[k];
        if (m.Y[k] < ymin)
            ymin = m.Y[k];
    }
    m.Xmin = xmin;
    m.Xmax = xmax;
    m.Ymin = ymin;
    m.Ymax = ymax;
    return true;
}

void PostrKoefEpur(const Model &m, std::int32_t VysotaEpur, Real &MaxQy, Real &KoefEpur) {
    MaxQy = 0.0L;
    const std::size_t n = itemsHeld(m.NElem, m.Qy);
    for (std::size_t e = 0; e < n; ++e) {
        const Real q = std::fabs(m.Qy[e]);
        if (q > MaxQy)
            MaxQy = q;
    }
    KoefEpur = MaxQy != 0 ? Real(VysotaEpur) / MaxQy : 1.0L;
}

} // namespace strovik
