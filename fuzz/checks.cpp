/*
 * Runs one fuzz input through the program's readers and writers and compares each result with a
 * second route to the same answer. Every check builds its own state from the bytes, returns at the
 * first disagreement it finds, and otherwise ends in an empty text. The project check reads in two
 * modes, then goes write, read, write again on the sequential model. The settings check records
 * the calls a read makes on its target, then writes and rereads lines built from the same bytes.
 * The number checks go from text to value and back; they mostly compare texts, because a short
 * text cannot hold every bit of a Real.
 */
#include "fuzz/checks.h"

#include "document/settingslist.h"
#include "model/model.h"
#include "model/numbertext.h"
#include "model/projectfile.h"
#include "model/projectwriter.h"
#include "model/typedtext.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace strovik::fuzz {

namespace {

// 21 significant digits tell any two reals with a 64-bit mantissa apart, so equal texts mean equal
// values. checkChisloToStr relies on this when it compares two readings by their texts.
std::string realText(Real v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg", v);
    return buf;
}

// Reals compared bit for bit (in their 80 significant bits), so that -0 and 0 differ and a NaN
// equals itself.
bool sameReal(Real x, Real y) {
    // Only the first 10 bytes hold the number. A long double is stored in more bytes than that,
    // and the rest is padding with unspecified content, so comparing sizeof(Real) bytes could
    // report equal values as different.
    return std::memcmp(&x, &y, 10) == 0;
}

bool sameReals(const std::vector<Real> &x, const std::vector<Real> &y) {
    // The sizes are compared first because this form of std::equal reads y for as long as x lasts.
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), sameReal);
}

bool sameJestk(const std::vector<ZapJestk> &x, const std::vector<ZapJestk> &y) {
    return x.size() == y.size() &&
           std::equal(x.begin(), x.end(), y.begin(), [](const ZapJestk &a, const ZapJestk &b) {
               // Compared member by member rather than as raw memory, since padding inside and
               // between the reals may differ.
               return a.Nomer == b.Nomer && sameReal(a.A, b.A) && sameReal(a.J, b.J) &&
                      sameReal(a.E, b.E);
           });
}

// Everything the reader stores.
bool sameModel(const Model &a, const Model &b) {
    return a.NUzl == b.NUzl && a.NElem == b.NElem && a.NJestk == b.NJestk && a.NOpor == b.NOpor &&
           a.NPer == b.NPer && a.NRaspr == b.NRaspr && a.NArOpor == b.NArOpor &&
           sameReals(a.X, b.X) && sameReals(a.Y, b.Y) && sameReals(a.Nagr, b.Nagr) &&
           a.NI == b.NI && a.NJ == b.NJ && a.TipElem == b.TipElem && a.TipJestk == b.TipJestk &&
           sameReals(a.Dlina, b.Dlina) && sameReals(a.Qx, b.Qx) && sameReals(a.Qy, b.Qy) &&
           a.NZ == b.NZ && sameReals(a.PER, b.PER) &&
           a.SvobUzel == b.SvobUzel && sameJestk(a.arJestk, b.arJestk) &&
           sameJestk(a.ElemJestk, b.ElemJestk) && a.arOpor.size() == b.arOpor.size() &&
           std::equal(a.arOpor.begin(), a.arOpor.end(), b.arOpor.begin(),
                      [](const ZapOpor &x, const ZapOpor &y) {
                          return x.Uzel == y.Uzel && sameReal(x.PerX, y.PerX) &&
                                 sameReal(x.PerY, y.PerY) && sameReal(x.PerUgol, y.PerUgol);
                      }) &&
           a.Rasp.size() == b.Rasp.size() &&
           std::equal(a.Rasp.begin(), a.Rasp.end(), b.Rasp.begin(),
                      [](const ZapRaspr &x, const ZapRaspr &y) {
                          return x.NomElem == y.NomElem && sameReal(x.Qx, y.Qx) &&
                                 sameReal(x.Qy, y.Qy);
                      }) &&
           sameReal(a.Xmin, b.Xmin) && sameReal(a.Xmax, b.Xmax) && sameReal(a.Ymin, b.Ymin) &&
           sameReal(a.Ymax, b.Ymax);
}

// Lists every array whose length differs from its count, not just the first, so that one message
// shows the whole mismatch. An empty result means that all of them agree.
std::string lengthProblems(const Model &m) {
    std::ostringstream s;
    auto expect = [&](const char *name, std::size_t size, std::size_t count) {
        if (size != count)
            s << name << " has " << size << " entries for a count of " << count << "; ";
    };
    expect("X", m.X.size(), m.NUzl);
    expect("Y", m.Y.size(), m.NUzl);
    // Three loads belong to each node, so 2 nodes need 6 entries. The count is widened before the
    // multiplication.
    expect("Nagr", m.Nagr.size(), 3 * std::size_t(m.NUzl));
    expect("SvobUzel", m.SvobUzel.size(), m.NUzl);
    expect("NI", m.NI.size(), m.NElem);
    expect("NJ", m.NJ.size(), m.NElem);
    expect("TipElem", m.TipElem.size(), m.NElem);
    expect("TipJestk", m.TipJestk.size(), m.NElem);
    expect("Dlina", m.Dlina.size(), m.NElem);
    expect("Qx", m.Qx.size(), m.NElem);
    expect("Qy", m.Qy.size(), m.NElem);
    expect("ElemJestk", m.ElemJestk.size(), m.NElem);
    expect("NZ", m.NZ.size(), m.NPer);
    expect("PER", m.PER.size(), m.NPer);
    expect("arJestk", m.arJestk.size(), m.NJestk);
    expect("Rasp", m.Rasp.size(), m.NRaspr);
    expect("arOpor", m.arOpor.size(), m.NArOpor);
    return s.str();
}

// Keeps the return value and the error hook's call apart, so that checkProjectFile can test one
// against the other.
struct ReadResult {
    bool ok = false;
    bool reported = false;
    Model model;
};

ReadResult readProject(std::string_view bytes, ElementReading mode) {
    ReadResult r;
    ReadHooks hooks;
    // The hook refers to the local r, so it is valid only until this function returns.
    hooks.reportError = [&r] { r.reported = true; };
    r.ok = ChtenieDatFromBytes(r.model, bytes, hooks, mode);
    return r;
}

// Gives the writer the model's own counts as the texts a user would have typed. The title is a
// constant, so two writings of equal models can be compared byte for byte.
EntryFormTexts textsFor(const Model &m) {
    EntryFormTexts t;
    t.leZagolovok = "fuzz";
    t.leNumUzlov = std::to_string(m.NUzl);
    t.leJestk = std::to_string(m.NJestk);
    t.leNumElement = std::to_string(m.NElem);
    t.leOpor = std::to_string(m.NOpor);
    t.leRaspred = std::to_string(m.NRaspr);
    return t;
}

} // namespace

std::string checkProjectFile(std::string_view bytes) {
    const ReadResult sequential = readProject(bytes, ElementReading::Sequential);
    const ReadResult parallel = readProject(bytes, ElementReading::Parallel);
    // Equal flags mean either a success that also reported an error or a failure that reported
    // none.
    if (sequential.ok == sequential.reported)
        return "the result and the error report disagree";
    if (sequential.ok != parallel.ok)
        return "the two element-reading modes disagree on success";
    // Compared after failed reads too: both modes must leave the same partly filled model behind.
    if (!sameModel(sequential.model, parallel.model))
        return "the two element-reading modes read different models";
    // One model is enough here, because sameModel has just matched all these counts and arrays in
    // the other one. A failed read has to keep the lengths right as well.
    if (std::string lengths = lengthProblems(sequential.model); !lengths.empty())
        return "array lengths: " + lengths;
    // The round trip of a model whose counts came from a few bytes of input (65535 nodes read as
    // zeros, say) costs the writer and a second reading of megabytes: left to the small models,
    // which exercise the same code.
    constexpr std::size_t kLargestRoundTrip = 2048;
    const Model &m = sequential.model;
    // An input the reader refuses passes at this point, as there is nothing to write. The first
    // count is widened so that the whole sum is made in size_t.
    if (!sequential.ok || std::size_t(m.NUzl) + m.NElem + m.NPer + m.NRaspr > kLargestRoundTrip)
        return {};

    // The writer's file reads back to the values it wrote, and writing that again gives the
    // same file: the 8 significant digits of every real survive the trip.
    const ProjectFileBytes written = projectFileBytes(sequential.model, textsFor(sequential.model));
    if (!written.refusal.empty())
        return "the writer refused a model the reader accepted: " + written.refusal;
    const ReadResult again = readProject(written.bytes, ElementReading::Sequential);
    if (!again.ok)
        return "the written file does not read back";
    const Model &a = sequential.model;
    const Model &b = again.model;
    // Whole numbers lose nothing in the file, so they have to match exactly, unlike the reals
    // below.
    if (a.NUzl != b.NUzl || a.NElem != b.NElem || a.NPer != b.NPer || a.NI != b.NI ||
        a.NJ != b.NJ || a.TipElem != b.TipElem || a.NZ != b.NZ ||
        a.SvobUzel != b.SvobUzel)
        return "the written file reads back to other numbers";
    // Compares reals by the text the writer gives them. A value such as 1/3 comes back as a
    // slightly different real once cut to 8 digits, yet both have the same text.
    auto sameDigits = [](const std::vector<Real> &x, const std::vector<Real> &y) {
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (ChisloToStr(x[i]) != ChisloToStr(y[i]))
                return false;
        return true;
    };
    if (!sameDigits(a.X, b.X) || !sameDigits(a.Y, b.Y) || !sameDigits(a.Nagr, b.Nagr) ||
        !sameDigits(a.PER, b.PER))
        return "the written file reads back to other values";
    // Fields not compared above, such as arJestk and Rasp, are covered only as far as they show in
    // these bytes.
    const ProjectFileBytes rewritten = projectFileBytes(b, textsFor(b));
    if (rewritten.bytes != written.bytes)
        return "writing the model read back gives another file";
    return {};
}

namespace {

// Takes the place of the window during a settings read: it keeps the control states and counts the
// calls that checkSettingsFile later compares with the result.
class RecordingTarget : public SettingsReadTarget {
public:
    void setGridValue(int row, const std::string &) override {
        // Only grid rows 1 and 2 may be filled. A bad row is noted here and reported once the read
        // is over, because this method returns nothing.
        if (row != 1 && row != 2)
            problem = "grid row " + std::to_string(row);
    }
    void setControl(SettingsControl control, bool on) override {
        // Indexed by the enumerator's value, the same index that the loops over kSettingsControls
        // use.
        states[std::size_t(control)] = on;
    }
    void storeGlyphFlags() override {}
    void rebuild() override { ++rebuilds; }
    void repeatGlyphClicks() override {}
    void showMessage(const std::string &) override { ++messages; }

    SettingsControlStates states{};
    int rebuilds = 0;
    int messages = 0;
    std::string problem;
};

} // namespace

std::string checkSettingsFile(std::string_view bytes) {
    const std::vector<std::string> lines = settingsFileLines(bytes);
    DisplaySettings settings;
    settings.RazmerUzla = -12345;
    settings.VysotaEpur = -12345;
    RecordingTarget target;
    const bool ok = readSettingsLines(lines, settings, target);
    if (!target.problem.empty())
        return target.problem;
    // Success goes with no message and exactly one rebuild. A failure has to show at least one
    // message and must not have rebuilt exactly once.
    if (ok != (target.messages == 0) || ok != (target.rebuilds == 1))
        return "the result disagrees with the messages and rebuilds";
    if (ok) {
        // This has to come before the comparisons below, which index the lines without checking.
        if (lines.size() < kSettingsFileLines)
            return "a file of fewer than 16 lines was taken";
        if (settings.RazmerUzla != readSizeLine(lines[0]) ||
            settings.VysotaEpur != readSizeLine(lines[1]))
            return "the sizes are not those of lines 1 and 2";
        // lineOfControl counts lines from 1, hence the -1 for the vector index.
        for (std::size_t c = 0; c < kSettingsControls; ++c)
            if (target.states[c] != readControlLine(lines[lineOfControl(SettingsControl(c)) - 1]))
                return "a control's state is not that of its line";
    }

    // Lines written from texts and states taken from the input read back the same, as long as
    // the grid texts hold no line end (the window's grid cannot hold one either).
    const std::size_t half = bytes.size() / 2;
    // The input is split in the middle: 5 bytes give a first row of 2 and a second of 3.
    std::string row1(bytes.substr(0, half)), row2(bytes.substr(half));
    for (std::string *row : {&row1, &row2})
        for (char &c : *row)
            if (c == '\r' || c == '\n')
                c = ' ';
    SettingsControlStates states{};
    // The low bit of byte c sets control c, so 'a' (0x61) switches it on and 'b' (0x62) off.
    // Controls beyond the end of the input stay off.
    for (std::size_t c = 0; c < kSettingsControls; ++c)
        states[c] = c < bytes.size() && (static_cast<unsigned char>(bytes[c]) & 1);
    const std::vector<std::string> written = SetkaVSpisok(row1, row2, states);
    // Checked before the control lines are indexed at the end.
    if (written.size() != kSettingsFileLines)
        return "a settings file of other than 16 lines was written";
    if (settingsFileLines(settingsFileText(written)) != written)
        return "the written lines do not read back";
    for (std::size_t c = 0; c < kSettingsControls; ++c)
        if (readControlLine(written[lineOfControl(SettingsControl(c)) - 1]) != states[c])
            return "a written control line reads back another state";
    return {};
}

namespace {

bool isBlankOrSign(char c) {
    return c == ' ' || c == '+' || c == '-';
}

// Checks an accepted decimal text by rebuilding its digits from the value, so a number that
// wrapped around is caught: 4294967295 read as -1 would show other digits.
std::string checkWholeNumber(std::string_view text) {
    const WholeNumberResult r = readWholeNumber(text);
    if (!r.ok) {
        // Positions count from 1, and one past the end is allowed for a text that stops too early:
        // for "12" the range is 1 to 3.
        if (r.errorPosition < 1 || std::size_t(r.errorPosition) > text.size() + 1)
            return "error position " + std::to_string(r.errorPosition) + " outside the text";
        return {};
    }
    if (r.errorPosition != 0)
        return "an error position on success";
    // A decimal text's digits, without blanks, sign and leading zeros, are those of the value.
    std::size_t i = 0;
    while (i < text.size() && isBlankOrSign(text[i]))
        ++i;
    const std::string_view rest = text.substr(i);
    // Hexadecimal forms, with $, x or 0x after the blanks and signs, are left out because their
    // digits are not those of the decimal value.
    const bool hex = !rest.empty() &&
                     (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X' ||
                      (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')));
    if (hex)
        return {};
    std::string_view digits = rest;
    // The last digit is kept even when it is 0, so "000" becomes "0" and matches the text of zero.
    while (digits.size() > 1 && digits[0] == '0')
        digits.remove_prefix(1);
    // In 64 bits the smallest 32-bit value can be negated: -2147483648 gives 2147483648.
    const std::int64_t v = r.value;
    const std::string magnitude = std::to_string(v < 0 ? -v : v);
    if (digits != magnitude)
        return "read " + std::to_string(v) + " from other digits";
    // The digits have matched by now, so a minus can only stand in the skipped prefix. Zero is
    // exempt, since "-0" has no sign to keep.
    const bool negative = text.find('-') != std::string_view::npos;
    if (v != 0 && negative != (v < 0))
        return "the sign was lost";
    return {};
}

std::string checkDecimalNumber(std::string_view text, char separator) {
    const std::optional<Real> value = readDecimalNumber(text, separator);
    if (!value)
        return {};
    // A text whose value is beyond the largest real has to be refused, not read as infinity.
    if (!std::isfinite(*value))
        return "a decimal text read as " + realText(*value);
    // The point is allowed next to the chosen separator, so with ',' both characters may occur.
    for (char c : text)
        if (!(c == ' ' || c == '+' || c == '-' || c == 'e' || c == 'E' || c == separator ||
              c == '.' || (c >= '0' && c <= '9')))
            return std::string("a decimal text with the character ") + c + " was taken";
    // The 15-digit text of the value reads back to a value with the same text.
    if (std::fabs(*value) >= LDBL_MIN) {
        const std::string shown = generalNumberText(*value, 15, separator);
        const std::optional<Real> back = readDecimalNumber(shown, separator);
        if (!back)
            return "the general text " + shown + " does not read back";
        // The texts are compared, not the values, because 15 digits do not determine a 64-bit
        // mantissa.
        if (generalNumberText(*back, 15, separator) != shown)
            return "the general text " + shown + " reads back to another value";
    }
    return {};
}

} // namespace

std::string checkTypedText(std::string_view bytes) {
    if (std::string p = checkWholeNumber(bytes); !p.empty())
        return "whole number: " + p;
    for (char separator : {'.', ','})
        if (std::string p = checkDecimalNumber(bytes, separator); !p.empty())
            return std::string("decimal number with '") + separator + "': " + p;
    // A flag line is on exactly when it holds a '1' anywhere: "10" is on, "02" is off.
    if (readFlagLine(bytes) != (bytes.find('1') != std::string_view::npos))
        return "flag line";
    return {};
}

namespace {

// A real from ten bytes: the mantissa's top bit is forced on (or the exponent to 0), so that
// only the encodings an 80-bit real can take in arithmetic come out.
Real realFromBytes(std::string_view bytes) {
    // Input shorter than ten bytes is filled up with zeros, so empty input gives 0.
    unsigned char raw[10] = {};
    std::memcpy(raw, bytes.data(), std::min<std::size_t>(10, bytes.size()));
    std::uint64_t mantissa = 0;
    std::memcpy(&mantissa, raw, 8);
    // Bytes 0 to 7 are the mantissa, lowest byte first; bytes 8 and 9 hold the 15-bit exponent
    // with the sign on top. The shift binds tighter than the |, so 0xFF and 0x3F give 0x3FFF.
    const unsigned exponent = (raw[8] | unsigned(raw[9] & 0x7F) << 8);
    const bool negative = raw[9] & 0x80;
    Real v;
    // The top exponent gives NaN or infinity by the mantissa's lowest bit, and exponent 0 gives
    // zero or a subnormal. As a normal case, exponent 16383 with only the top mantissa bit set is
    // 2^63 scaled by 2^-63, which is 1.
    if (exponent == 0x7FFF)
        v = (mantissa & 1) ? Real(NAN) : Real(INFINITY);
    else if (exponent == 0)
        v = std::ldexp(Real(mantissa & ~(std::uint64_t(1) << 63)), -16382 - 63);
    else
        v = std::ldexp(Real(mantissa | std::uint64_t(1) << 63), int(exponent) - 16383 - 63);
    return negative ? -v : v;
}

// The value that the project reader reads from a real's text, as the X of a one-node file.
std::optional<Real> readByProjectReader(const std::string &text) {
    Model m;
    const std::string file = " 0  0  0\r\nT\r\n 0\r\n 1\r\n 1\r\n 0\r\n" + text + " 0 0 0 0\r\n";
    // The size is tested before X[0] is used; an empty result stands for a text that the reader
    // refuses.
    if (!ChtenieDatFromBytes(m, file) || m.X.size() != 1)
        return std::nullopt;
    return m.X[0];
}

std::string checkChisloToStr(Real v) {
    const std::string text = ChisloToStr(v);
    // Non-finite values have fixed texts, and a NaN is written without a sign. They stop here
    // because the digit checks below need a finite v.
    if (!std::isfinite(v))
        return text == (std::isnan(v) ? "NAN"
                        : v < 0       ? "-INF"
                                      : "INF")
                   ? std::string()
                   : "non-finite value written " + text;
    const std::optional<Real> byReader = readByProjectReader(text);
    if (!byReader)
        return realText(v) + " written as " + text + ", which the project reader refuses";
    const std::optional<Real> byTypedRule = readDecimalNumber(text, '.');
    // Comparing the 21-digit texts also tells -0 from 0, which == would not.
    if (!byTypedRule || realText(*byTypedRule) != realText(*byReader))
        return "the project reader and the typed-text rule read " + text + " differently";
    // 8 significant digits: the text is within half a unit of the 8th digit of v, which is at
    // most 5e-8 of |v| (or one step of the smallest subnormals).
    const Real error = std::fabs(*byReader - v);
    // At the very top of the range the text is cut off rather than rounded up past the largest
    // real, which costs up to one unit of the 8th digit.
    const Real unitShare = std::fabs(v) > 1.18973145e4932L ? 1.0000001e-7L : 5.0000001e-8L;
    const Real allowed = std::max(std::fabs(v) * unitShare, LDBL_TRUE_MIN);
    if (error > allowed)
        return realText(v) + " written as " + text + " is off by " + realText(error);
    // A second writing has to repeat the text, but only for normal values; a subnormal may lack
    // the bits to hold 8 digits.
    if (std::fabs(v) >= LDBL_MIN && ChisloToStr(*byReader) != text)
        return text + " read back is written as " + ChisloToStr(*byReader);
    return {};
}

} // namespace

// The fixed text is only produced, its result dropped, so that the call runs for every kind of v,
// NaN and infinities included.
std::string checkNumberText(std::string_view bytes) {
    const Real v = realFromBytes(bytes);
    if (std::string p = checkChisloToStr(v); !p.empty())
        return p;
    (void)fixedNumberText(v, ',');
    if (std::isfinite(v) && std::fabs(v) >= LDBL_MIN) {
        const std::string shown = generalNumberText(v, 15, '.');
        const std::optional<Real> back = readDecimalNumber(shown, '.');
        if (!back || generalNumberText(*back, 15, '.') != shown)
            return "the general text " + shown + " does not read back to itself";
    }
    // The same bytes taken as typed text add values that come from decimal digits rather than from
    // bit patterns.
    if (const std::optional<Real> typed = readDecimalNumber(bytes, '.'))
        if (std::string p = checkChisloToStr(*typed); !p.empty())
            return p;
    return {};
}

} // namespace strovik::fuzz
