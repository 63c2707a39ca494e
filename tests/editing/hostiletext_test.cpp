// Hostile texts in every cell kind of the five tables: each is answered with the table's message
// for it (the window stays open and the model as it was) or read as the plain text it stands for,
// never a crash, a hang or a model changed in some other way.

#include "editing/elementwindow.h"
#include "editing/loadwindow.h"
#include "editing/nodewindow.h"
#include "editing/stiffnesswindow.h"
#include "editing/supportwindow.h"
#include "editing/tablewindows.h"
#include "platform/scriptedplatform.h"
#include "windowhelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>

using namespace strovik;

namespace {

// Nodes 1 (0, 0), 2 (4, 0), 3 (4, 3); elements 1-2 and 2-3; one stiffness type; node 1 fixed in
// X and Y; a transverse load of -2 on element 2.
Model frame() {
    Model m;
    m.NUzl = 3;
    m.X = {0, 4, 4};
    m.Y = {0, 0, 3};
    m.Nagr = {0, 0, 0, 0, 0, 0, 5, 0, 0};
    m.NElem = 2;
    m.NI = {1, 2};
    m.NJ = {2, 3};
    m.TipElem = {1, 1};
    m.TipJestk = {1, 1};
    m.Dlina = {4, 3};
    m.Qx = {0, 0};
    m.Qy = {0, -2};
    m.NJestk = 1;
    m.arJestk = {{1, 0.01L, 2E-4L, 2.1E11L}};
    m.NOpor = 1;
    m.NArOpor = 1;
    m.arOpor = {{1, 0, 0, kNotPrescribed}};
    m.NPer = 2;
    m.NZ = {1, 2};
    m.PER = {0, 0};
    m.NRaspr = 1;
    m.Rasp = {{2, 0, -2}};
    return m;
}

std::string realText(Real v) {
    if (v == 0)
        return "0"; // -0 typed as such is the zero it stands for
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg", v);
    return buf;
}

// What the tables' transfers can change.
std::string snapshot(const Model &m) {
    std::ostringstream s;
    s << m.NUzl << ' ' << m.NElem << ' ' << m.NJestk << ' ' << m.NOpor << ' ' << m.NPer << ' '
      << m.NRaspr << " |";
    for (const std::vector<Real> *v : {&m.X, &m.Y, &m.Nagr, &m.PER, &m.Qx, &m.Qy}) {
        for (Real x : *v)
            s << ' ' << realText(x);
        s << " |";
    }
    for (const std::vector<std::int32_t> *v : {&m.NI, &m.NJ, &m.TipJestk, &m.NZ}) {
        for (std::int32_t x : *v)
            s << ' ' << x;
        s << " |";
    }
    for (const ZapJestk &j : m.arJestk)
        s << ' ' << j.Nomer << ' ' << realText(j.A) << ' ' << realText(j.J) << ' ' << realText(j.E);
    for (const ZapRaspr &r : m.Rasp)
        s << ' ' << r.NomElem << ' ' << realText(r.Qx) << ' ' << realText(r.Qy);
    return s.str();
}

// One editable cell of one table and the messages that table gives for a text it refuses.
struct TableCell {
    const char *name;
    TableKind kind;
    std::function<TableWindow &(TableWindows &)> window;
    std::function<QPushButton *(TableWindows &)> save;
    int row, column;
    bool wholeNumber; // read by the whole-number rule; otherwise by the decimal one
    // The message for a text that is no number (pos: the whole-number rule's error position).
    std::function<QString(const QString &text, int pos)> notANumber;
    // The message for "-0" where zero is not allowed; empty where it is.
    QString zeroRefused;
};

const std::vector<TableCell> &tableCells() {
    static const std::vector<TableCell> cells = {
        {"node X",
         TableKind::Nodes,
         [](TableWindows &t) -> TableWindow & { return t.nodes(); },
         [](TableWindows &t) { return t.nodes().btnAssign; },
         2,
         1,
         false,
         [](const QString &text, int) {
             return "Ошибка в данных 2-го узла\r\n" + text +
                    " не является правильной записью числа";
         },
         {}},
        {"stiffness A", TableKind::Stiffness,
         [](TableWindows &t) -> TableWindow & { return t.stiffness(); },
         [](TableWindows &t) { return t.stiffness().btnAssignJ; }, 1, 1, false,
         [](const QString &text, int) {
             return "Ошибка в данных 1-го типа жесткости:\r\n" + text +
                    " не является правильной записью числа";
         },
         "1-й тип жесткости:\r\nВеличина не должна быть меньшей или равной нулю"},
        {"element's first node", TableKind::Elements,
         [](TableWindows &t) -> TableWindow & { return t.elements(); },
         [](TableWindows &t) { return t.elements().btnAssign2; }, 1, 1, true,
         [](const QString &text, int pos) {
             return QStringLiteral("Ошибка в данных 1-го элемента\r\nточнее: в %1-й позиции "
                                   "числа:\r\n")
                        .arg(pos) +
                    text;
         },
         "Ошибка - число не должно быть\r\nменьше +1\r\nВы ввели: -0"},
        {"support displacement",
         TableKind::Supports,
         [](TableWindows &t) -> TableWindow & { return t.supports(); },
         [](TableWindows &t) { return t.supports().btnAssignPerem; },
         1,
         1,
         false,
         [](const QString &text, int) {
             return "1-я опора: неверно записано перемещение: \r\n" + text;
         },
         {}},
        {"transverse load", TableKind::Loads,
         [](TableWindows &t) -> TableWindow & { return t.loads(); },
         [](TableWindows &t) { return t.loads().btnRaspredOK; }, 1, 1, false,
         [](const QString &text, int) {
             return text + "\r\n- Ошибка в формате числа (нагрузка) в 1-й строке списка";
         },
         // The longitudinal load of the row is 0 as well.
         "Нагрузка отсутствует !!!"},
    };
    return cells;
}

// A hostile text, with what each rule makes of it: the plain text it stands for when the rule
// takes it, and the whole-number rule's error position when that rule refuses it.
struct HostileText {
    const char *name;
    QString text;
    std::optional<QString> decimalMeans;
    std::optional<QString> wholeMeans;
    int wholeErrorPosition = 0;
};

const std::vector<HostileText> &hostileTexts() {
    static const std::vector<HostileText> texts = {
        {"empty", "", {}, {}, 1},
        // A digit is missing at the end: the position just past it.
        {"blanks only", "   ", {}, {}, 4},
        // 7.7E9999 is beyond the largest real; the tenth digit takes the whole number past
        // 2147483647.
        {"10 000 digits", QString(10000, QChar('7')), {}, {}, 10},
        {"NUL inside", QStringLiteral("1") + QChar(0) + QStringLiteral("2"), {}, {}, 2},
        {"control character", QStringLiteral("1\x01"), {}, {}, 2},
        {"leading tab", QStringLiteral("\t1"), {}, {}, 1},
        {"Arabic-Indic digit one", QString::fromUtf8("\u0661"), {}, {}, 1},
        {"full-width digit one", QString::fromUtf8("\uff11"), {}, {}, 1},
        {"exponent beyond range", "1e99999", {}, {}, 2},
        {"negative zero", "-0", QStringLiteral("0"), QStringLiteral("0"), 0},
        {"hexadecimal with $", "$1", {}, QStringLiteral("1"), 0},
        {"hexadecimal with 0x", "0x1", {}, QStringLiteral("1"), 0},
        {"both separators", "1,5.5", {}, {}, 2},
        {"both separators the other way", "1.5,5", {}, {}, 2},
        {"trailing blank", "1 ", QStringLiteral("1"), {}, 2},
    };
    return texts;
}

struct Outcome {
    bool saved = false;
    QStringList messages;
    std::string model;
};

// Puts the text into the cell as an editor commits it (pasting takes what typing cannot, NUL
// and control characters), saves, and moves a saved table into the model.
Outcome enter(const TableCell &cell, const QString &text) {
    ScriptedPlatform platform;
    Model model = frame();
    TableWindows tables{model, platform};
    tables.fillFromModel();
    TableWindow &window = cell.window(tables);
    QPushButton *save = cell.save(tables);
    platform.modalScripts.push_back([&](QDialog &dialog) {
        QAbstractItemModel *cells = window.view()->model();
        EXPECT_TRUE(cells->setData(cells->index(cell.row - 1, cell.column), text));
        save->click();
        return dialog.result();
    });
    Outcome o;
    o.saved = tables.showTable(cell.kind);
    if (o.saved) {
        QString count;
        if (cell.kind != TableKind::Loads || tables.checkLoads(count))
            tables.transfer(cell.kind);
    }
    // The words naming the cell where a check stopped are the window tests' business.
    for (const QString &message : platform.messages)
        o.messages << message.left(message.lastIndexOf(QStringLiteral("\r\n(строка ")));
    o.model = snapshot(model);
    return o;
}

TEST(HostileTableText, EveryTableAnswersEveryTextWithItsMessageOrItsMeaning) {
    const UserLocale locale{kCommaLocale};
    const std::string untouched = snapshot(frame());
    for (const TableCell &cell : tableCells()) {
        for (const HostileText &h : hostileTexts()) {
            SCOPED_TRACE(std::string(cell.name) + ", " + h.name);
            const Outcome got = enter(cell, h.text);
            const std::optional<QString> &means = cell.wholeNumber ? h.wholeMeans : h.decimalMeans;
            const bool zero = means && *means == QStringLiteral("0");
            if (means && !(zero && !cell.zeroRefused.isEmpty())) {
                const Outcome plain = enter(cell, *means);
                EXPECT_TRUE(got.saved);
                EXPECT_EQ(got.messages, plain.messages);
                EXPECT_EQ(got.model, plain.model);
            } else {
                const QString message =
                    means ? cell.zeroRefused : cell.notANumber(h.text, h.wholeErrorPosition);
                EXPECT_FALSE(got.saved);
                EXPECT_EQ(got.messages, QStringList{message});
                EXPECT_EQ(got.model, untouched);
            }
        }
    }
}

} // namespace
