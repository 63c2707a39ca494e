/*
 * Builds the whole project file in memory from a model and the entry form's texts. The texts are
 * encoded first, so a refusal returns before any byte of the file is produced. After that the
 * blocks are appended to one string in file order, mostly through short-lived Line objects that
 * supply the blanks and the line end. List values are fetched through a bounds-checked lookup, so
 * the counts alone decide how many lines a block gets.
 */
#include "model/projectwriter.h"

#include "model/codepage.h"
#include "model/numbertext.h"
#include "model/projectlines.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace strovik {

namespace {

// The index is signed so that a number of 0, turned into index -1 by the caller, is caught before
// the cast to unsigned.
template <typename T> T entry(const std::vector<T> &list, std::int64_t i) {
    return i >= 0 && std::uint64_t(i) < list.size() ? list[std::size_t(i)] : T{};
}

void appendInteger(std::string &out, std::int64_t value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// " " + first value, then "  " + each further one.
class Line {
public:
    // Meant to be used as a temporary: it is destroyed at the end of the full statement, which
    // puts the line end before whatever is appended next. A named Line would hold its line end
    // back until its scope closed. Line(out).integer(3).integer(7) gives " 3  7" and CR LF.
    explicit Line(std::string &out) : out_(out) { out_ += ' '; }
    Line &integer(std::int64_t value) {
        separate();
        appendInteger(out_, value);
        return *this;
    }
    Line &real(Real value) {
        separate();
        appendChisloToStr(out_, value);
        return *this;
    }
    // A value or values formatted already.
    Line &text(const std::string &formatted) {
        separate();
        out_ += formatted;
        return *this;
    }
    ~Line() { out_ += kProjectLineEnd; }

private:
    // The constructor has already written the leading blank, so the first value adds nothing here.
    void separate() {
        if (!first_)
            out_ += "  ";
        first_ = false;
    }
    std::string &out_;
    bool first_ = true;
};

std::string where(int line) {
    return line == 2 ? "в заголовке" : "в строке " + std::to_string(line);
}

// The text in Windows-1251, or the refusal that names its offending character.
bool encodeText(const std::string &text, int line, std::string &bytes, std::string &refusal) {
    // Comparing single bytes of UTF-8 is enough, since every byte of a multi-byte character is
    // 0x80 or above and cannot match. A line feed is reported as U+000A.
    for (const char c : text) {
        if (c == '\n' || c == '\x1A') {
            char code[8];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            refusal = std::string("Файл не записан: управляющий символ ") + code + " " +
                      where(line) + " разорвал бы файл при чтении.";
            return false;
        }
    }
    Windows1251Text encoded = toWindows1251(text);
    if (!encoded.ok) {
        refusal = "Файл не записан: символ «" + encoded.unencodable + "» " + where(line) +
                  " нельзя записать в кодировке Windows-1251.";
        return false;
    }
    bytes = std::move(encoded.bytes);
    return true;
}

} // namespace

EntryFormTexts modelFormTexts(const Model &m) {
    const auto count = [](Count n) { return " " + std::to_string(n); };
    EntryFormTexts t;
    t.leZagolovok = m.Zagolovok ? *m.Zagolovok : std::string(kInitialTitle);
    t.leNumUzlov = count(m.NUzl);
    t.leJestk = count(m.NJestk);
    t.leNumElement = count(m.NElem);
    t.leOpor = count(m.NOpor);
    t.leRaspred = count(m.NRaspr);
    return t;
}

ProjectFileBytes projectFileBytes(const Model &m, const EntryFormTexts &texts) {
    ProjectFileBytes result;
    std::string opor, jestk, raspred, title, elements, nodes;
    // The texts are tested in file order and || stops at the first failure, so the refusal names
    // the earliest offending text.
    if (!encodeText(texts.leOpor, 1, opor, result.refusal) ||
        !encodeText(texts.leJestk, 1, jestk, result.refusal) ||
        !encodeText(texts.leRaspred, 1, raspred, result.refusal) ||
        !encodeText(texts.leZagolovok, 2, title, result.refusal) ||
        !encodeText(texts.leNumElement, 3, elements, result.refusal) ||
        !encodeText(texts.leNumUzlov, 4, nodes, result.refusal))
        return result;

    std::string &out = result.bytes;
    // About 80 bytes per node line, the longest kind.
    out.reserve(256 + 80 * (std::size_t(m.NUzl) + m.NPer + 2 * std::size_t(m.NElem) + m.NRaspr));
    // The count lines carry the fields' texts as they stand, with or without a leading blank.
    for (const std::string &line : {opor + " " + jestk + " " + raspred, title, elements, nodes}) {
        out += line;
        out += kProjectLineEnd;
    }
    Line(out).integer(1);
    // The count is appended without a line end, which therefore follows separately.
    appendCountLine(out, m.NPer);
    out += kProjectLineEnd;
    for (std::int64_t k = 0; k < m.NPer; ++k)
        Line(out).integer(entry(m.NZ, k)).real(entry(m.PER, k));
    // Nagr holds three values in a row for each node: the node at k = 2 takes entries 6, 7 and 8.
    for (std::int64_t k = 0; k < m.NUzl; ++k)
        Line(out)
            .real(entry(m.X, k))
            .real(entry(m.Y, k))
            .real(entry(m.Nagr, 3 * k))
            .real(entry(m.Nagr, 3 * k + 1))
            .real(entry(m.Nagr, 3 * k + 2));
    for (std::int64_t e = 0; e < m.NElem; ++e)
        Line(out)
            .integer(entry(m.NI, e))
            .integer(entry(m.NJ, e))
            .integer(entry(m.TipElem, e))
            .integer(entry(m.TipJestk, e));
    // Elements that share a stiffness type repeat its line tail, which is formatted once.
    std::vector<std::string> stiffnessTexts(m.arJestk.size());
    // Shared by all elements whose stiffness type lies outside the list.
    std::string zeroStiffness;
    for (std::int64_t e = 0; e < m.NElem; ++e) {
        // Types are numbered from 1: type 1 uses arJestk[0], while type 0 gives -1 and falls to
        // the zero tail.
        const std::int64_t t = std::int64_t(entry(m.TipJestk, e)) - 1;
        std::string *tail = &zeroStiffness;
        if (t >= 0 && std::uint64_t(t) < m.arJestk.size())
            tail = &stiffnessTexts[std::size_t(t)];
        // Empty means not formatted yet; a formatted tail always contains its separating blanks,
        // so it is never empty. For an index outside the list, entry returns a zero record.
        if (tail->empty()) {
            const ZapJestk record = entry(m.arJestk, t);
            appendStiffnessValues(*tail, record.A, record.J, record.E);
        }
        Line(out).integer(entry(m.TipElem, e)).text(*tail);
    }
    // NomElem also counts from 1, so the element's type is looked up one place lower; an element
    // number outside the list gives type 0.
    for (std::int64_t k = 0; k < m.NRaspr; ++k) {
        const ZapRaspr record = entry(m.Rasp, k);
        Line(out)
            .integer(record.NomElem)
            .integer(entry(m.TipElem, std::int64_t(record.NomElem) - 1))
            .real(record.Qy)
            .real(record.Qx);
    }
    // The closing row has the four columns of a load line; without loads the file ends after the
    // stiffness lines.
    if (m.NRaspr > 0)
        out += std::string(" 0  0  0  0") + std::string(kProjectLineEnd);
    return result;
}

} // namespace strovik
