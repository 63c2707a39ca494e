#include "output/rtfwriter.h"

#include "model/codepage.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <cmath>
#include <optional>

namespace strovik {

namespace {

// The Windows-1251 byte that follows \uN for readers without Unicode: given for the Russian
// letters and the few signs a results page uses, any other character (those of the code page's
// other letters and signs too) falls back to "?".
std::optional<unsigned char> fallbackByte(char16_t c) {
    // Ё ё, the no-break space, § « ° ± », – — and №.
    constexpr char16_t kSigns[] = {0x0401, 0x0451, 0x00A0, 0x00A7, 0x00AB, 0x00B0,
                                   0x00B1, 0x00BB, 0x2013, 0x2014, 0x2116};
    const bool given = (c >= 0x0410 && c <= 0x044F) || // А … я
                       std::ranges::find(kSigns, c) != std::end(kSigns);
    return given ? windows1251Byte(c) : std::nullopt;
}

void appendText(QByteArray &out, const QString &text) {
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == 0x2028) { // a line break inside a paragraph (Shift+Enter)
            out += "\\line ";
        } else if (c == QChar::ObjectReplacementCharacter || c < 0x20 || c == 0x7F) {
            continue;
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // \uN takes a signed 16-bit number; characters beyond the BMP go as their two
            // surrogates, each with its own fallback.
            out += "\\u";
            out += QByteArray::number(static_cast<int16_t>(c));
            if (const std::optional<unsigned char> b = fallbackByte(c)) {
                out += "\\'";
                out += QByteArray::number(*b, 16).rightJustified(2, '0');
            } else {
                out += '?';
            }
        }
    }
}

// Font size in half points. A size given in pixels is taken at 96 dpi, as the screen shows it.
int halfPoints(const QFont &font) {
    const double points =
        font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    return std::max(2, 2 * int(std::lround(points)));
}

struct CharState {
    bool bold = false, italic = false, underline = false;
};

void switchState(QByteArray &out, CharState &current, const CharState &wanted) {
    if (wanted.bold != current.bold)
        out += wanted.bold ? "\\b " : "\\b0 ";
    if (wanted.italic != current.italic)
        out += wanted.italic ? "\\i " : "\\i0 ";
    if (wanted.underline != current.underline)
        out += wanted.underline ? "\\ul " : "\\ulnone ";
    current = wanted;
}

const char *alignmentWord(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter)
        return "\\qc";
    if (alignment & Qt::AlignRight)
        return "\\qr";
    if (alignment & Qt::AlignJustify)
        return "\\qj";
    return "";
}

} // namespace

QByteArray documentToRtf(const QTextDocument &document) {
    const QFont font = document.defaultFont();
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\\uc1"
                     "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset204 ";
    appendText(out, font.family());
    out += ";}}\r\n\\viewkind4\\plain\\f0\\fs";
    out += QByteArray::number(halfPoints(font));
    out += "\r\n";

    CharState state;
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // \par separates paragraphs: an empty page gives an empty file body, and the text reads
        // back without a trailing line end.
        if (!first)
            out += "\\par\r\n";
        first = false;
        out += "\\pard";
        out += alignmentWord(block.blockFormat().alignment());
        out += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            switchState(
                out, state,
                {format.fontWeight() > QFont::Medium, format.fontItalic(), format.fontUnderline()});
            appendText(out, fragment.text());
        }
    }
    out += "\r\n}\r\n";
    return out;
}

} // namespace strovik
