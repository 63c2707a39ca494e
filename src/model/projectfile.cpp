#include "model/projectfile.h"

#include "model/codepage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <locale.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace strovik {

namespace {

// The longest tokens the text-file reading of numbers looks at; a longer run of characters is
// cut there and its remainder becomes the next token.
constexpr std::size_t kIntegerTokenMax = 32;
constexpr std::size_t kRealTokenMax = 64;

// Every byte up to the blank is a separator: blanks, tabs, CR and LF alike.
inline bool isSeparator(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}
inline bool isDigit(char c) {
    return static_cast<unsigned char>(c - '0') <= 9;
}

// Powers of ten that a 64-bit mantissa holds exactly: 10^27 = 2^27 * 5^27 and 5^27 < 2^63.
// Multiplying or dividing an exact mantissa by one of them rounds once, which is what a
// correctly rounding conversion of the decimal text gives.
constexpr Real kExactPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                      1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                      1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                      1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
constexpr int kLargestExactPower = 27;
constexpr int kMantissaDigits = 19; // every 19-digit number is below 2^64
// Exponents are held at this value, far beyond any an 80-bit real can reach, so that a long run
// of exponent digits cannot overflow; the text then goes to the general conversion, which sees
// the digits themselves.
constexpr int kExponentCap = 1000000;

// Appends the decimal digits from s on, up to limit, to mantissa (which wraps when more than
// 19 digits come; callers count them) and returns how many there were.
inline std::ptrdiff_t appendDigits(const char *&s, const char *limit, std::uint64_t &mantissa) {
    const char *const first = s;
    for (; s < limit && isDigit(*s); ++s)
        mantissa = mantissa * 10 + unsigned(*s - '0');
    return s - first;
}

// The conversion for texts the exact path cannot take (more than 19 significant digits or a
// large exponent). It runs in the "C" locale of its own, so that the user's decimal separator
// never changes how a project file reads.
bool convertWithCLocale(std::string_view t, Real &out) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (cLocale == locale_t(0))
        return false;
    char text[kRealTokenMax + 1];
    std::memcpy(text, t.data(), t.size());
    text[t.size()] = '\0';
    char *end = nullptr;
    const Real value = strtold_l(text, &end, cLocale);
    if (end != text + t.size())
        return false;
    // Too large for the 80-bit real: a read error. Too small is not: it reads as the nearest
    // value the type has (0 or a subnormal), as the conversion gives it.
    if (std::isinf(value))
        return false;
    out = value;
    return true;
}

// The value mantissa * 10^exponent, with its sign. When the mantissa is exact and the power of
// ten is in the table, one multiplication or division rounds once, exactly as a correctly
// rounding conversion of the text would; anything else goes to the general conversion.
[[gnu::always_inline]] inline bool decimalValue(std::uint64_t mantissa, int exponent, bool negative,
                                                bool exact, std::string_view text, Real &out) {
    if (mantissa == 0) {
        out = negative ? -0.0L : 0.0L;
        return true;
    }
    if (!exact || exponent > kLargestExactPower || exponent < -kLargestExactPower)
        return convertWithCLocale(text, out);
    Real value = Real(mantissa);
    if (exponent >= 0)
        value *= kExactPowersOfTen[exponent];
    else
        value /= kExactPowersOfTen[-exponent];
    out = negative ? -value : value;
    return true;
}

// A real text with more than 19 digits, already known to be well formed. Leading zeros do not
// count; the first 19 significant digits form the mantissa, and the text is exact when every
// digit after them is zero (long runs of zeros are common in hand-edited files).
bool longDecimalValue(std::string_view t, Real &out) {
    const char *s = t.data();
    const char *const e = s + t.size();
    const bool negative = *s == '-';
    if (*s == '+' || *s == '-')
        ++s;
    std::uint64_t mantissa = 0;
    int kept = 0;
    int exponent = 0;
    bool exact = true;
    bool fraction = false;
    for (; s < e && *s != 'E' && *s != 'e'; ++s) {
        if (*s == '.') {
            fraction = true;
            continue;
        }
        const int d = *s - '0';
        if (kept < kMantissaDigits) {
            if (kept > 0 || d != 0) {
                mantissa = mantissa * 10 + unsigned(d);
                ++kept;
            }
            if (fraction)
                --exponent;
        } else {
            if (!fraction)
                ++exponent;
            exact = exact && d == 0;
        }
    }
    if (s < e) {
        ++s; // the E
        const bool negativeExponent = *s == '-';
        if (*s == '+' || *s == '-')
            ++s;
        int written = 0;
        for (; s < e; ++s)
            written = std::min(written * 10 + (*s - '0'), kExponentCap);
        exponent += negativeExponent ? -written : written;
    }
    return decimalValue(mantissa, exponent, negative, exact, t, out);
}

// The text-file reading of numbers as the format defines it, over the file's bytes in memory.
class TokenReader {
public:
    explicit TokenReader(std::string_view bytes) : p_(bytes.data()), end_(p_ + bytes.size()) {
        // 0x1A ends the file wherever it stands; nothing after it is ever looked at.
        if (!bytes.empty())
            if (const void *eof = std::memchr(p_, 0x1A, bytes.size()))
                end_ = static_cast<const char *>(eof);
    }

    // The end test of the load lines: it does not skip blanks or line ends.
    bool atEnd() const { return p_ == end_; }

    const char *position() const { return p_; }
    const char *end() const { return end_; }
    // Continues from p, a position between the current one and the end.
    void moveTo(const char *p) { p_ = p; }

    // Skips the rest of the physical line up to and including its LF (a CR elsewhere does not
    // end a line); false when the file ended first.
    bool skipLine() {
        // What is left of a line is mostly just its CR LF: a plain loop beats a library call.
        while (p_ < end_ && *p_ != '\n')
            ++p_;
        if (p_ == end_)
            return false;
        ++p_;
        return true;
    }

    // A number read where the file has ended reads as 0 without error. Tokens are scanned and
    // converted in one pass: this is the loop that reading a large model spends its time in.
    bool readInteger(std::int32_t &out) {
        if (!skipSeparators()) {
            out = 0;
            endMet_ = true;
            return true;
        }
        const char *const limit = tokenLimit(kIntegerTokenMax);
        const char *s = p_;
        bool negative = false;
        if (*s == '+' || *s == '-') {
            negative = *s == '-';
            ++s;
        }
        std::uint64_t value = 0;
        const char *const digits = s;
        const std::ptrdiff_t n = appendDigits(s, limit, value);
        p_ = s;
        if (n == 0 || !tokenEndsAt(s, limit))
            return false;
        if (n > 10) {
            // Up to 31 digits fit a token: they may have wrapped the word, so they are added
            // again one by one, holding the value one above the largest magnitude.
            value = 0;
            for (const char *d = digits; d < s; ++d)
                value = std::min<std::uint64_t>(value * 10 + unsigned(*d - '0'), 2147483649u);
        }
        if (value > (negative ? 2147483648u : 2147483647u))
            return false;
        out = std::int32_t(negative ? -std::int64_t(value) : std::int64_t(value));
        return true;
    }

    // A count holds 0 to 65535; a value outside, which no writer writes, is no count.
    bool readCount(Count &out) {
        std::int32_t v = 0;
        if (!readInteger(v) || v < 0 || v > 65535)
            return false;
        out = Count(v);
        return true;
    }

    // Whether a number was due where the file had ended (and was read as 0).
    bool endMet() const { return endMet_; }

    bool readReal(Real &out) {
        RealText t;
        if (!scanReal(t))
            return false;
        if (t.text.empty()) {
            out = 0;
            return true;
        }
        if (t.digits > kMantissaDigits)
            return longDecimalValue(t.text, out);
        return decimalValue(t.mantissa, t.exponent, t.negative, true, t.text, out);
    }

    // A real whose value is not kept must still be a real that fits the type; up to 19 digits
    // and a power of ten up to 27 it cannot overflow, so only other texts are converted.
    bool checkReal() {
        RealText t;
        if (!scanReal(t))
            return false;
        if (t.text.empty() || (t.digits <= kMantissaDigits && t.exponent <= kLargestExactPower &&
                               t.exponent >= -kLargestExactPower))
            return true;
        Real unused = 0;
        return t.digits > kMantissaDigits
                   ? longDecimalValue(t.text, unused)
                   : decimalValue(t.mantissa, t.exponent, t.negative, true, t.text, unused);
    }

private:
    // A real token taken apart: its value is mantissa * 10^exponent when digits <= 19 (with
    // more digits the mantissa has wrapped and only the text counts). Empty text: end of file.
    struct RealText {
        std::string_view text;
        std::uint64_t mantissa = 0;
        std::ptrdiff_t digits = 0;
        int exponent = 0;
        bool negative = false;
    };

    // Scans one real token; false when it is not a well-formed real.
    bool scanReal(RealText &t) {
        if (!skipSeparators()) {
            endMet_ = true;
            return true;
        }
        const char *const start = p_;
        const char *const limit = tokenLimit(kRealTokenMax);
        const char *s = start;
        if (*s == '+' || *s == '-') {
            t.negative = *s == '-';
            ++s;
        }
        t.digits = appendDigits(s, limit, t.mantissa);
        std::ptrdiff_t fractionDigits = 0;
        if (s < limit && *s == '.') {
            ++s;
            fractionDigits = appendDigits(s, limit, t.mantissa);
            t.digits += fractionDigits;
        }
        int written = 0;
        bool exponentHasDigits = true;
        if (s < limit && (*s == 'E' || *s == 'e')) {
            ++s;
            bool negativeExponent = false;
            if (s < limit && (*s == '+' || *s == '-')) {
                negativeExponent = *s == '-';
                ++s;
            }
            const char *const exponentDigits = s;
            for (; s < limit && isDigit(*s); ++s)
                written = std::min(written * 10 + (*s - '0'), kExponentCap);
            exponentHasDigits = s != exponentDigits;
            if (negativeExponent)
                written = -written;
        }
        p_ = s;
        t.text = std::string_view(start, std::size_t(s - start));
        t.exponent = written - int(fractionDigits);
        return t.digits > 0 && exponentHasDigits && tokenEndsAt(s, limit);
    }

private:
    // Skips blanks and line ends; false when the file ends first.
    bool skipSeparators() {
        while (p_ < end_ && isSeparator(*p_))
            ++p_;
        return p_ != end_;
    }

    // Where a token starting at the current position is cut at the latest.
    const char *tokenLimit(std::size_t longest) const {
        return std::size_t(end_ - p_) > longest ? p_ + longest : end_;
    }

    // A number's text must fill its whole token: it ends at a separator or where the token is
    // cut.
    bool tokenEndsAt(const char *s, const char *limit) const {
        return s == limit || isSeparator(*s);
    }

    const char *p_;
    const char *end_;
    bool endMet_ = false;
};

// How far the reading got, for making a partial model consistent after an error.
struct ReadProgress {
    bool arraysSized = false;
    bool supportsDerived = false;
    bool nodesRead = false; // blocks 1 to 8: the element blocks were read after them
};

// The arrays that blocks 9 to 11 fill, held apart from the model while they are read (they may
// be read on a second thread, see readBlocks). Every array is filled by appending, in the order
// the values are read, so that nothing is written twice; arrays that an error leaves short are
// completed with zeros afterwards, which gives what zero-filled arrays overwritten up to the
// error would hold.
struct ElementArrays {
    std::vector<std::int32_t> NI, NJ, TipJestk;
    std::vector<std::uint8_t> TipElem;
    std::vector<Real> Qx, Qy;
    std::vector<ZapJestk> ElemJestk;
    // Elements whose block-10 line was read: their lengths are due.
    std::size_t measured = 0;
    bool ok = false;
    // Where the reading of block 9 began.
    const char *start = nullptr;
    // The element block in which the file ended while numbers were due (0: none).
    std::uint8_t endedInBlock = 0;
    // Load lines the model cannot hold as written: one for an element that does not exist, or
    // a second one for an element, which replaces the first. Where each stands (and the line
    // replaced), for the messages that name their lines.
    struct OddLoad {
        const char *at;
        std::int32_t element;
        const char *replaced;
    };
    std::vector<OddLoad> oddLoads;
    std::vector<const char *> loadAt; // per element: where its load line stands
    // What the reading threw on the second thread, thrown again on the calling one.
    std::exception_ptr failure;

    // Exchanges the arrays with the model's (whose storage is reused that way).
    void swapWith(Model &m) {
        NI.swap(m.NI);
        NJ.swap(m.NJ);
        TipJestk.swap(m.TipJestk);
        TipElem.swap(m.TipElem);
        Qx.swap(m.Qx);
        Qy.swap(m.Qy);
        ElemJestk.swap(m.ElemJestk);
    }
    void clear() {
        NI.clear();
        NJ.clear();
        TipJestk.clear();
        TipElem.clear();
        Qx.clear();
        Qy.clear();
        ElemJestk.clear();
        measured = 0;
        ok = false;
        endedInBlock = 0;
        failure = nullptr;
        oddLoads.clear();
        loadAt.clear();
    }
};

// Blocks 9 to 11 from the reader's position. Touches nothing but a and the reader, so it may
// run beside the reading of the node blocks. loadsAnnounced: the count of loaded elements that
// block 1 gave, which tells a load block cut short from one that ends without its closing line.
void readElementBlocks(TokenReader &r, std::size_t nElem, std::size_t loadsAnnounced,
                       ElementArrays &a) {
    a.clear();
    a.start = r.position();
    a.NI.reserve(nElem);
    a.NJ.reserve(nElem);
    a.TipJestk.reserve(nElem);
    a.TipElem.reserve(nElem);
    a.Qx.reserve(nElem);
    a.Qy.reserve(nElem);
    a.ElemJestk.reserve(nElem);

    // Block 9: end nodes, element type and stiffness type. Node numbers are kept as read even
    // when they are not in the model; the checks before writing report them.
    for (std::size_t e = 0; e < nElem; ++e) {
        std::int32_t v = 0;
        if (!r.readInteger(v))
            return;
        a.NI.push_back(v);
        if (!r.readInteger(v))
            return;
        a.NJ.push_back(v);
        if (!r.readInteger(v))
            return;
        // An element type is a byte: a value beyond, which no writer writes, is no type.
        if (v < 0 || v > 255)
            return;
        a.TipElem.push_back(std::uint8_t(v));
        if (!r.readInteger(v))
            return;
        a.TipJestk.push_back(v);
        r.skipLine();
    }
    const auto endedIn = [&r, &a](std::uint8_t block) {
        if (r.endMet() && a.endedInBlock == 0)
            a.endedInBlock = block;
    };
    endedIn(9);

    bool lastLineEnded = true;
    // Block 10: the element type again (this one counts) and stiffness values, which the
    // stiffness types do not take but the analysis does. The loads start at 0, and the element's
    // length is due (measured once the nodes are read).
    for (std::size_t e = 0; e < nElem; ++e) {
        a.Qx.push_back(0);
        a.Qy.push_back(0);
        std::int32_t type = 0;
        ZapJestk &values = a.ElemJestk.emplace_back();
        values.Nomer = a.TipJestk[e];
        if (!r.readInteger(type) || type < 0 || type > 255 || !r.readReal(values.A) ||
            !r.readReal(values.J) || !r.readReal(values.E))
            return;
        lastLineEnded = r.skipLine();
        a.TipElem[e] = std::uint8_t(type);
        a.measured = e + 1;
    }
    endedIn(10);

    // Block 11: load lines up to the end of the file. Number 0 (the closing line, and blank
    // lines, whose numbers read as 0) is skipped; so is a number above NElem, which has no
    // element to carry the load.
    // The loads are read straight into the element's slots (an 80-bit value stored and loaded
    // again right away stalls the processor); a line that fails puts back what they held, as
    // the loads of a line are kept only when the whole line reads.
    // The block ends with the file; it was cut short when the file ends within a load line, or
    // before as many loads as block 1 announced and without the closing line.
    Real dropped1 = 0, dropped2 = 0;
    std::size_t loads = 0;
    bool closed = false;
    a.loadAt.assign(nElem, nullptr);
    while (!r.atEnd()) {
        std::int32_t number = 0, dropped = 0;
        const bool endedBefore = r.endMet();
        if (!r.readInteger(number))
            return;
        if (r.endMet() && !endedBefore)
            break; // blanks after the last line
        const char *const at = r.position();
        // An element number is a count: a value beyond, which no writer writes, is no number.
        if (number < 0 || number > 65535 || !r.readInteger(dropped))
            return;
        const std::size_t n = std::size_t(number);
        const bool kept = n != 0 && n <= nElem;
        Real &qy = kept ? a.Qy[n - 1] : dropped1;
        Real &qx = kept ? a.Qx[n - 1] : dropped2;
        const Real qyBefore = qy, qxBefore = qx;
        if (!r.readReal(qy) || !r.readReal(qx)) {
            qy = qyBefore;
            qx = qxBefore;
            return;
        }
        endedIn(11);
        if (n == 0 && !r.endMet()) {
            closed = true;
        } else if (kept) {
            ++loads;
            if (a.loadAt[n - 1])
                a.oddLoads.push_back({at, number, a.loadAt[n - 1]});
            a.loadAt[n - 1] = at;
        } else if (n != 0) {
            a.oddLoads.push_back({at, number, nullptr});
        }
        r.skipLine();
    }
    // Loads announced and none to be had: the file ended in block 10 when its last line has no
    // end (cut there), else in block 11.
    if (!closed && loads < loadsAnnounced && a.endedInBlock == 0)
        a.endedInBlock = lastLineEnded ? 11 : 10;
    a.ok = true;
}

// The lengths of the first `count` elements. An element with an end node outside the model has
// no length to measure: it gets 0 instead of reading coordinates that do not exist.
void measureElements(Model &m, std::size_t count) {
    m.Dlina.clear();
    m.Dlina.reserve(m.NElem);
    for (std::size_t e = 0; e < count; ++e) {
        const std::int32_t ni = m.NI[e];
        const std::int32_t nj = m.NJ[e];
        Real &length = m.Dlina.emplace_back();
        if (m.inNodeRange(ni) && m.inNodeRange(nj))
            length = elementLength(m, std::size_t(ni) - 1, std::size_t(nj) - 1);
    }
}

// Where the element blocks begin when every record of blocks 7 and 8 stands on a line of its
// own, as every writer lays them out: `lines` line ends after p (or the end).
const char *afterLineEnds(const char *p, const char *end, std::size_t lines) {
    // 64 bytes at a time, counted in a loop the compiler turns into vector instructions, until
    // the chunk holding the last line end; then byte by byte.
    constexpr std::ptrdiff_t kChunk = 64;
    while (lines > 0 && end - p >= kChunk) {
        unsigned found = 0;
        for (std::ptrdiff_t i = 0; i < kChunk; ++i)
            found += p[i] == '\n';
        if (found >= lines)
            break;
        lines -= found;
        p += kChunk;
    }
    for (; lines > 0 && p < end; ++p)
        if (*p == '\n')
            --lines;
    return p;
}

// Blocks 1 to 8 with their derivations on the calling thread, blocks 9 to 11 into `elements`,
// perhaps on a second thread. The element blocks of a large model are read at the same time as the
// node blocks, from where they begin when every record of blocks 7 and 8 stands on a line of its
// own. That guess is checked against where the node blocks really end: if it was wrong, the element
// blocks are read again from there, so the result is always that of reading the blocks one after
// the other.
bool readBlocks(Model &m, TokenReader &r, ReadProgress &progress, ElementArrays &elements,
                ElementReading mode) {
    // Block 1: the counts of support nodes, stiffness types and loaded elements. The last two
    // are replaced by the derivations at the end.
    if (!r.readCount(m.NOpor) || !r.readCount(m.NJestk) || !r.readCount(m.NRaspr))
        return false;
    const std::size_t loadsAnnounced = m.NRaspr;
    // The first block in which the file ended while numbers were due.
    const auto endedIn = [&r, &m](std::uint8_t block) {
        if (r.endMet() && m.endedInBlock == 0)
            m.endedInBlock = block;
    };
    endedIn(1);
    r.skipLine();
    // Block 2: the title line, kept as the model's title.
    if (r.atEnd() && m.endedInBlock == 0)
        m.endedInBlock = 2;
    {
        const char *begin = r.position();
        r.skipLine();
        const char *end = r.position();
        while (end > begin && (end[-1] == '\n' || end[-1] == '\r'))
            --end;
        m.Zagolovok = fromWindows1251(std::string_view(begin, std::size_t(end - begin)));
    }
    // Blocks 3 and 4.
    if (!r.readCount(m.NElem))
        return false;
    endedIn(3);
    r.skipLine();
    if (!r.readCount(m.NUzl))
        return false;
    endedIn(4);
    r.skipLine();

    const std::size_t nElem = m.NElem;
    const std::size_t nUzl = m.NUzl;
    // The node arrays are filled by appending too; completeArrays gives every array its length.
    m.X.reserve(nUzl);
    m.Y.reserve(nUzl);
    m.Nagr.reserve(3 * nUzl);
    progress.arraysSized = true;

    // Block 5: a real that writers set to 1 and nothing uses.
    if (!r.checkReal())
        return false;
    endedIn(5);
    r.skipLine();

    // Block 6 and the prescribed displacements of block 7. The codes are kept as read, even
    // outside the model; every derivation that indexes with them checks the range first.
    if (!r.readCount(m.NPer))
        return false;
    endedIn(6);
    r.skipLine();

    // Reading the element blocks beside the node blocks pays for starting a thread only when
    // there are thousands of elements.
    constexpr std::size_t kElementsWorthAThread = 4096;
    // Joined when it goes out of scope, so whatever happens below, the second thread is waited
    // for before the arrays it fills are looked at or left.
    std::jthread aside;
    if (mode == ElementReading::Parallel ||
        (mode == ElementReading::Automatic && nElem >= kElementsWorthAThread)) {
        try {
            aside = std::jthread([&elements, r, nElem, loadsAnnounced,
                                  lines = std::size_t(m.NPer) + nUzl]() mutable {
                try {
                    r.moveTo(afterLineEnds(r.position(), r.end(), lines));
                    readElementBlocks(r, nElem, loadsAnnounced, elements);
                } catch (...) {
                    elements.failure = std::current_exception();
                }
            });
        } catch (const std::system_error &) {
            // No thread to be had: the blocks are read one after the other.
        }
    }
    m.NZ.assign(m.NPer, 0);
    m.PER.assign(m.NPer, 0);
    for (std::size_t i = 0; i < m.NPer; ++i) {
        if (!r.readInteger(m.NZ[i]) || !r.readReal(m.PER[i]))
            return false;
        r.skipLine();
    }
    endedIn(7);
    PostrSvobUzel(m);
    progress.supportsDerived = true;

    // Block 8: coordinates and nodal loads, read straight into the arrays (an 80-bit value
    // stored and loaded again right away stalls the processor).
    for (std::size_t k = 0; k < nUzl; ++k) {
        if (!r.readReal(m.X.emplace_back()) || !r.readReal(m.Y.emplace_back()) ||
            !r.readReal(m.Nagr.emplace_back()) || !r.readReal(m.Nagr.emplace_back()) ||
            !r.readReal(m.Nagr.emplace_back()))
            return false;
        r.skipLine();
    }
    endedIn(8);
    if (!PostrGabarit(m))
        return false;
    progress.nodesRead = true;

    if (aside.joinable()) {
        aside.join();
        if (elements.failure)
            std::rethrow_exception(elements.failure);
        if (elements.start != r.position())
            readElementBlocks(r, nElem, loadsAnnounced, elements); // the guess was wrong
    } else {
        readElementBlocks(r, nElem, loadsAnnounced, elements);
    }
    if (m.endedInBlock == 0)
        m.endedInBlock = elements.endedInBlock;
    return elements.ok;
}

// Gives every array the length its count asks for; what was not read is 0.
void completeArrays(Model &m) {
    const std::size_t nElem = m.NElem;
    const std::size_t nUzl = m.NUzl;
    m.X.resize(nUzl);
    m.Y.resize(nUzl);
    m.Nagr.resize(3 * nUzl);
    m.NI.resize(nElem);
    m.NJ.resize(nElem);
    m.TipJestk.resize(nElem);
    m.TipElem.resize(nElem);
    m.Qx.resize(nElem);
    m.Qy.resize(nElem);
    m.Dlina.resize(nElem);
    m.ElemJestk.resize(nElem);
}

void call(const std::function<void()> &f) {
    if (f)
        f();
}

// Steps that follow the reading whether it succeeded or not.
void finishReading(Model &m, bool ok, const ReadProgress &progress, const ReadHooks &hooks) {
    if (!ok) {
        call(hooks.reportError);
        if (!progress.arraysSized) {
            // NElem (and perhaps NUzl) may have been read while the arrays they size were not
            // yet sized; later stages walk the arrays by these counts, so the counts follow
            // the arrays that exist.
            m.NElem = 0;
            m.NUzl = 0;
        } else if (!progress.supportsDerived) {
            // The error came before the free-node flags were derived: they are derived from what
            // was read, so that they have the length NUzl the scheme relies on (codes not read
            // are 0 and mark nothing).
            PostrSvobUzel(m);
        }
    }
    call(hooks.afterReading);
    PostrJestk(m);
    PostrOpor(m);
    PostrRasp(m);
}

// The messages on the load lines the model could not hold as written, each naming its line (the
// first few of them, then how many more there are).
std::vector<std::string> oddLoadNotes(std::string_view bytes,
                                      const std::vector<ElementArrays::OddLoad> &odd) {
    constexpr std::size_t kNamed = 10;
    std::vector<std::string> notes;
    // Line numbers counted in one pass over the file: the lines named lie in file order.
    const char *counted = bytes.data();
    std::size_t line = 1;
    const auto lineOf = [&](const char *at) {
        if (at < counted) { // a replaced line, before the line counted up to
            counted = bytes.data();
            line = 1;
        }
        line += std::size_t(std::count(counted, at, '\n'));
        counted = at;
        return std::to_string(line);
    };
    for (std::size_t k = 0; k < odd.size() && k < kNamed; ++k) {
        const ElementArrays::OddLoad &o = odd[k];
        const std::string element = std::to_string(o.element);
        if (!o.replaced) {
            notes.push_back("Строка " + lineOf(o.at) + ": распределенная нагрузка на элемент " +
                            element + " не учтена: такого элемента в модели нет.");
        } else {
            const std::string before = lineOf(o.replaced);
            notes.push_back("Строка " + lineOf(o.at) + ": распределенная нагрузка на элемент " +
                            element + " заменила заданную в строке " + before + ".");
        }
    }
    if (odd.size() > kNamed)
        notes.push_back("Еще строк распределенной нагрузки, не учтенных или заменивших прежние: " +
                        std::to_string(odd.size() - kNamed) + ".");
    return notes;
}

bool readAfterReset(Model &m, std::string_view bytes, const ReadHooks &hooks, ElementReading mode) {
    TokenReader reader(bytes);
    ReadProgress progress;
    // The element arrays are read into the model's own (empty) storage, moved out meanwhile.
    ElementArrays elements;
    elements.swapWith(m);
    const bool ok = readBlocks(m, reader, progress, elements, mode);
    // A read error says enough of a file that also ended early.
    if (!ok)
        m.endedInBlock = 0;
    if (progress.arraysSized) {
        // Elements count only when they were read after the node blocks: an error there stops
        // the reading before block 9, whatever a second thread read meanwhile.
        if (!progress.nodesRead)
            elements.clear();
        elements.swapWith(m);
        m.readNotes = oddLoadNotes(bytes, elements.oddLoads);
        measureElements(m, elements.measured);
        completeArrays(m);
    }
    finishReading(m, ok, progress, hooks);
    return ok;
}

// The whole content of a file, in a buffer that is not zero-filled first (filling 8 MB only to
// overwrite it shows up in the reading time of a large model).
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

// The whole file in one go; false when it cannot be opened or read to its end, or when it is
// not one that a project file can be (see kLargestProjectFile).
bool readWholeFile(const std::string &path, FileBytes &bytes) {
    // A device is refused before it is opened: /dev/zero never ends, and a terminal would wait
    // for a person. A named pipe is read (it ends when its writer closes it), within the bound.
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || S_ISCHR(info.st_mode) ||
        S_ISBLK(info.st_mode))
        return false;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // Read straight into a buffer of the file's size, one byte more so that a single short read
    // already tells the end; the loop copes with a file whose size cannot be told in advance
    // (not a regular file) or that grows meanwhile, and stops one byte past the bound.
    std::size_t capacity = 1 << 16;
    bool ok = true;
    if (fstat(fileno(f), &info) != 0 || S_ISDIR(info.st_mode) || S_ISCHR(info.st_mode) ||
        S_ISBLK(info.st_mode)) {
        ok = false;
    } else if (S_ISREG(info.st_mode)) {
        if (std::uint64_t(info.st_size) > kLargestProjectFile)
            ok = false;
        else
            capacity = std::max(capacity, std::size_t(info.st_size) + 1);
    }
    try {
        if (ok)
            bytes.data = std::make_unique_for_overwrite<char[]>(capacity);
        while (ok) {
            bytes.size += std::fread(bytes.data.get() + bytes.size, 1, capacity - bytes.size, f);
            if (bytes.size < capacity)
                break;
            if (bytes.size > kLargestProjectFile) {
                ok = false;
                break;
            }
            const std::size_t larger = std::min<std::size_t>(2 * capacity, kLargestProjectFile + 1);
            auto grown = std::make_unique_for_overwrite<char[]>(larger);
            std::memcpy(grown.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(grown);
            capacity = larger;
        }
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

std::vector<std::string> fileMessages(const Model &m) {
    std::vector<std::string> messages;
    if (std::string note = shortFileMessage(m); !note.empty())
        messages.push_back(std::move(note));
    messages.insert(messages.end(), m.readNotes.begin(), m.readNotes.end());
    return messages;
}

std::string shortFileMessage(const Model &m) {
    static const char *const kBlocks[] = {
        "число опорных узлов, число типов жесткости, число элементов с распределенной нагрузкой",
        "заголовок (комментарий) проекта",
        "число элементов",
        "число узлов",
        "число 1",
        "число заданных узловых перемещений",
        "код перемещения и его значение",
        "X, Y, горизонтальная сила, вертикальная сила, момент",
        "узел I, узел J, тип элемента, номер типа жесткости",
        "тип элемента, A, J, E его типа жесткости",
        "номер элемента, его тип, поперечная нагрузка Qy, продольная нагрузка Qx"};
    const int block = m.endedInBlock;
    if (block < 1 || block > int(std::size(kBlocks)))
        return {};
    return std::string(kShortFileMessage) + " Файл кончается в блоке " + std::to_string(block) +
           " (" + kBlocks[block - 1] + ").";
}

bool ChtenieDat(Model &m, const std::string &path, const ReadHooks &hooks, ElementReading mode) {
    // The reset comes before the file is opened, so a file that cannot be read leaves an empty
    // model behind.
    Sbros(m, hooks.freeGlyphs);
    FileBytes bytes;
    if (!readWholeFile(path, bytes)) {
        finishReading(m, false, ReadProgress{}, hooks);
        return false;
    }
    return readAfterReset(m, bytes.view(), hooks, mode);
}

bool ChtenieDatFromBytes(Model &m, std::string_view bytes, const ReadHooks &hooks,
                         ElementReading mode) {
    Sbros(m, hooks.freeGlyphs);
    return readAfterReset(m, bytes, hooks, mode);
}

} // namespace strovik
