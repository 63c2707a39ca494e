/*
 * Streams the state of a document and its view as JSON tokens, in the order the statements run,
 * without building a tree first. A small writer class puts the commas in by itself: it holds one
 * flag saying whether the next token needs one, and its methods keep that flag up to date. It does
 * not check structure, so the caller must write a key before a value inside an object and pair the
 * begin and end calls. writeDump goes from caption, messages and settings through the model's
 * counts and arrays to the scheme mapping, and ends with the glyphs.
 */
#include "output/dump.h"

#include "document/document.h"
#include "scheme/glyph.h"
#include "scheme/layers.h"
#include "view/schemeview.h"

#include <nlohmann/json.hpp>

#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>

namespace strovik {

namespace {

// nlohmann's serializer prints floating-point members as doubles, which would lose the low bits
// of an 80-bit real, so numbers are written here and everything that needs escaping (texts) goes
// through the library.
class JsonWriter {
public:
    // Keeps a reference to the stream, so the stream must outlive the writer.
    explicit JsonWriter(std::ostream &out) : out_(out) {}

    // The comma goes before the key, and the flag is then cleared so that the value after the
    // colon gets none. key("a"), integer(1), key("b"), integer(2) comes out as "a":1,"b":2.
    void key(const char *name) {
        separate();
        out_ << nlohmann::json(name).dump() << ':';
        pendingComma_ = false;
    }
    void text(const std::string &value) {
        separate();
        // The replace handler turns invalid UTF-8 into U+FFFD, where the default handler would
        // throw in the middle of the dump. The other arguments keep the text on one line and leave
        // Cyrillic unescaped.
        out_ << nlohmann::json(value).dump(-1, ' ', false,
                                           nlohmann::json::error_handler_t::replace);
    }
    void text(const QString &value) { text(value.toStdString()); }
    void boolean(bool value) {
        separate();
        out_ << (value ? "true" : "false");
    }
    void integer(long long value) {
        separate();
        out_ << value;
    }
    void real(Real value) {
        separate();
        // JSON has no literal for NaN or infinity, so these are written as strings, and a reader
        // must accept a string where it expects a number.
        if (std::isnan(value)) {
            out_ << "\"nan\"";
        } else if (std::isinf(value)) {
            out_ << (value < 0 ? "\"-inf\"" : "\"inf\"");
        } else {
            // to_chars writes "." whatever the C locale: printf would write the user's comma.
            char buffer[64];
            // The longest general form with 21 digits is a sign, the digits, a point and an
            // exponent such as e-4932, about 29 characters, so the buffer cannot run short and the
            // error code is not consulted.
            const auto end =
                std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 21)
                    .ptr;
            // to_chars adds no terminating zero, so the length is passed explicitly.
            out_.write(buffer, end - buffer);
        }
    }
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // Elements are widened to Real before printing, so a narrower type shows its exact stored
    // value: a float holding 0.1 would print as 0.100000001490116119385.
    template <typename T> void reals(const char *name, const std::vector<T> &values) {
        key(name);
        beginArray();
        for (const T &v : values)
            real(Real(v));
        endArray();
    }
    // The cast to long long also makes an 8-bit element print as a number; streamed directly it
    // would come out as a character.
    template <typename T> void integers(const char *name, const std::vector<T> &values) {
        key(name);
        beginArray();
        for (const T &v : values)
            integer((long long)v);
        endArray();
    }

private:
    // Called before a key, a plain value or an opening bracket. It leaves the flag set, so the
    // next sibling gets its comma.
    void separate() {
        if (pendingComma_)
            out_ << ',';
        pendingComma_ = true;
    }
    // A container is itself a value and may need a comma before it, but its first child must not
    // have one, hence the flag is cleared after the bracket.
    void open(char c) {
        separate();
        out_ << c;
        pendingComma_ = false;
    }
    // No separate() here, since a comma before a closing bracket is invalid JSON. The flag ends up
    // set whatever was inside, because the closed container counts as a value of its parent; this
    // is why no stack of nesting levels is needed.
    void close(char c) {
        out_ << c;
        pendingComma_ = true;
    }

    std::ostream &out_;
    // Starts false so that the outermost object has no comma before it.
    bool pendingComma_ = false;
};

} // namespace

void writeDump(std::ostream &out, SchemeView &view, const QStringList &messages) {
    const Document &document = view.document();
    const Model &m = document.model();
    JsonWriter w(out);
    w.beginObject();
    w.key("caption");
    w.text(document.caption());
    w.key("messages");
    w.beginArray();
    for (const QString &message : messages)
        w.text(message);
    w.endArray();
    // The display settings in force, with the moment-diagram convention and the drawing field.
    const DisplaySettings &s = document.settings();
    w.key("settings");
    w.beginObject();
    const std::pair<const char *, std::int32_t> sizes[] = {{"RazmerUzla", s.RazmerUzla},
                                                           {"VysotaEpur", s.VysotaEpur},
                                                           {"HRange", s.HRange},
                                                           {"VRange", s.VRange}};
    for (const auto &[name, value] : sizes) {
        w.key(name);
        w.integer(value);
    }
    // Keys are spelled like the fields they read, including the uneven pair ZnacHide and
    // ZnacenTransp, so a reader of the dump must use both spellings.
    const std::pair<const char *, bool> flags[] = {
        {"NumHide", s.NumHide},     {"NumTransp", s.NumTransp},
        {"SilaHide", s.SilaHide},   {"SilaTransp", s.SilaTransp},
        {"ElemsHide", s.ElemsHide}, {"ElemsTransp", s.ElemsTransp},
        {"OporaHide", s.OporaHide}, {"OporaTransp", s.OporaTransp},
        {"ZnacHide", s.ZnacHide},   {"ZnacenTransp", s.ZnacenTransp},
        {"Risovat", s.Risovat},     {"SLAUOff", s.SLAUOff},
        {"PokazMax", s.PokazMax}};
    for (const auto &[name, value] : flags) {
        w.key(name);
        w.boolean(value);
    }
    w.key("MinDlina");
    w.real(Real(s.MinDlina));
    w.key("Mepur");
    // The std::string is spelled out because a bare const char * could convert to either overload
    // of text().
    w.text(
        std::string(document.momentConvention() == MomentConvention::Stretched ? "строй" : "мех"));
    w.key("scrollRanges");
    w.beginArray();
    w.integer(document.fieldWidth());
    w.integer(document.fieldHeight());
    w.endArray();
    w.endObject();
    // What a window scrolls over: the field and every glyph beyond it.
    const QRect area = view.sceneArea();
    w.key("sceneExtent");
    w.beginArray();
    w.integer(area.width());
    w.integer(area.height());
    w.endArray();

    w.key("Proekt");
    w.text(m.Proekt);
    // Whether the model differs from its file: the history's clean state.
    w.key("Izmeneno");
    w.boolean(document.isModified());

    // Counts are written as stored, not derived from the lengths of the arrays below, so a
    // disagreement between the two shows in the dump.
    const std::pair<const char *, Count> counts[] = {
        {"NUzl", m.NUzl}, {"NElem", m.NElem},   {"NJestk", m.NJestk},   {"NOpor", m.NOpor},
        {"NPer", m.NPer}, {"NRaspr", m.NRaspr}, {"NArOpor", m.NArOpor},
    };
    for (const auto &[name, value] : counts) {
        w.key(name);
        w.integer(value);
    }

    w.reals("X", m.X);
    w.reals("Y", m.Y);
    w.reals("Nagr", m.Nagr);
    w.key("SvobUzel");
    w.beginArray();
    // The flags are stored as bytes; integers() would write them as numbers, so this loop turns
    // any nonzero byte into true.
    for (std::uint8_t flag : m.SvobUzel)
        w.boolean(flag != 0);
    w.endArray();
    w.integers("NI", m.NI);
    w.integers("NJ", m.NJ);
    w.integers("TipElem", m.TipElem);
    w.integers("TipJestk", m.TipJestk);
    w.reals("Dlina", m.Dlina);
    w.reals("Qx", m.Qx);
    w.reals("Qy", m.Qy);
    w.integers("NZ", m.NZ);
    w.reals("PER", m.PER);
    // This array comes from the view's mapping, although it stands among the model's arrays.
    w.integers("KodOpor", view.mapping().KodOpor);

    w.key("arJestk");
    w.beginArray();
    // Records become positional arrays without keys, here [Nomer, A, J, E]. Changing the order of
    // the calls changes the meaning for a reader; the same holds for arOpor and Rasp below.
    for (const ZapJestk &r : m.arJestk) {
        w.beginArray();
        w.integer(r.Nomer);
        w.real(r.A);
        w.real(r.J);
        w.real(r.E);
        w.endArray();
    }
    w.endArray();
    w.key("arOpor");
    w.beginArray();
    for (const ZapOpor &r : m.arOpor) {
        w.beginArray();
        w.integer(r.Uzel);
        w.real(r.PerX);
        w.real(r.PerY);
        w.real(r.PerUgol);
        w.endArray();
    }
    w.endArray();
    w.key("Rasp");
    w.beginArray();
    for (const ZapRaspr &r : m.Rasp) {
        w.beginArray();
        w.integer(r.NomElem);
        w.real(r.Qx);
        w.real(r.Qy);
        w.endArray();
    }
    w.endArray();

    const std::pair<const char *, Real> box[] = {
        {"Xmin", m.Xmin}, {"Xmax", m.Xmax}, {"Ymin", m.Ymin}, {"Ymax", m.Ymax}};
    for (const auto &[name, value] : box) {
        w.key(name);
        w.real(value);
    }

    // Where the scheme puts the model.
    const SchemeMapping &g = view.mapping();
    const std::pair<const char *, Real> scheme[] = {{"MastabFit", g.MastabFit},
                                                    {"MastabTek", g.MastabTek},
                                                    {"SdvigX", g.SdvigX},
                                                    {"SdvigY", g.SdvigY}};
    for (const auto &[name, value] : scheme) {
        w.key(name);
        w.real(value);
    }
    const std::pair<const char *, std::int32_t> field[] = {{"PixLeft", g.PixLeft},
                                                           {"PixRight", g.PixRight},
                                                           {"PixTop", g.PixTop},
                                                           {"PixBottom", g.PixBottom}};
    for (const auto &[name, value] : field) {
        w.key(name);
        w.integer(value);
    }
    w.integers("XPix", g.XPix);
    w.integers("YPix", g.YPix);
    w.key("KoefEpur");
    w.real(g.KoefEpur);
    w.key("MaxQy");
    w.real(g.MaxQy);

    // Every glyph, bottom first, with its rectangle on the scheme.
    w.key("glyphs");
    w.beginArray();
    // Within this loop g is the glyph and hides the mapping of the same name, so mapping values
    // have to be written before it.
    for (const Glyph *g : view.layers().glyphsInStackingOrder()) {
        w.beginObject();
        w.key("kind");
        w.text(std::string(g->kindName()));
        w.key("tag");
        w.integer(g->Tag);
        w.key("x");
        w.integer(g->Left());
        w.key("y");
        w.integer(g->Top());
        w.key("w");
        w.integer(g->Width());
        w.key("h");
        w.integer(g->Height());
        w.key("visible");
        w.boolean(g->isVisible());
        w.key("transp");
        w.boolean(g->Transp);
        // The "text" member is left out for a glyph without text, so a reader must treat it as
        // optional.
        if (g->hasText()) {
            w.key("text");
            w.text(g->glyphText());
        }
        w.endObject();
    }
    w.endArray();
    w.endObject();
    out << '\n';
}

} // namespace strovik
