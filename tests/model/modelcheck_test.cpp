/*
 * Checks the validation that runs over a whole model before it is accepted, down to the exact
 * message texts. Each case alters one consistent frame, runs KontrolModeli and compares three
 * results: the messages handed to the callback, the text naming the failed tables, and the
 * returned flag. The count fields come first, and a bad one ends the check with a text of its own
 * and no messages. After that the tables are examined in a fixed order: elements, stiffness types,
 * prescribed displacements, distributed loads.
 */
#include "model/modelcheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace strovik {
namespace {

// These endings tell which table a failure belongs to. Length warnings carry none, and on their
// own they leave the model accepted.
const std::string kElem = "\r\n(Проверка таблицы элементов)";
const std::string kJestk = "\r\n(Проверка таблицы типов жесткости)";
const std::string kPer = "\r\n(Проверка таблицы узловых перемещений)";
const std::string kRasp = "\r\n(Проверка таблицы распределенных нагрузок)";

// A consistent frame: three nodes, two elements of one stiffness type, node 1 held along X and Y,
// a transverse load on element 2.
Model frame() {
    // Element 1 runs from (0, 0) to (0, 3) and element 2 from there to (4, 3). Codes 1 and 2 are X
    // and Y of node 1. A case should break just what it names, since any other mismatch would add
    // messages.
    Model m;
    m.NUzl = 3;
    m.X = {0, 0, 4};
    m.Y = {0, 3, 3};
    m.Nagr.assign(9, 0);
    m.NElem = 2;
    m.NI = {1, 2};
    m.NJ = {2, 3};
    m.TipElem = {1, 1};
    m.TipJestk = {1, 1};
    m.NJestk = 1;
    m.arJestk = {{1, 0.01L, 0.0002L, 2.1e11L}};
    m.NOpor = 1;
    m.NPer = 2;
    m.NZ = {1, 2};
    m.PER = {0, 0};
    m.NRaspr = 1;
    m.Rasp = {{2, 0, -10}};
    return m;
}

// The second text is the number of stiffness types and the third the number of elements. They are
// only tested as numbers, not compared with the model: a case below raises NJestk to 2 while its
// text stays at 1.
const CountFieldTexts kFrameCounts{" 3", " 1", " 2", " 1"};

// The last two fields have defaults, so most cases stop at tekst. A case that needs another
// separator must spell out the counts first, because the fields are filled in order.
struct CheckCase {
    const char *name;
    std::function<void(Model &)> change;
    std::vector<std::string> messages;
    std::string tekst;
    CountFieldTexts counts = kFrameCounts;
    char separator = '.';
};

TEST(KontrolModeli, ReportsEachFindingInOrderAndNamesTheFailedTables) {
    const std::vector<CheckCase> cases = {
        {"consistent frame", [](Model &) {}, {}, ""},
        {"fresh model",
         [](Model &m) { m = Model{}; },
         {},
         "Неверны данные на форме \"Заполните форму\"",
         {" 0", " 0", " 0", " 0"}},
        {"one count field at zero",
         [](Model &) {},
         {},
         "Неверны данные на форме \"Заполните форму\"",
         {" 3", " 1", " 2", "0"}},
        {"elements 2 and 5 reference a missing node: only the first is reported",
         [](Model &m) {
             // Both type lists grow along with NElem, so no length warning comes before the
             // message. Node 9 in element 2 ends the element check, and node 7 in element 5 goes
             // unreported.
             m.NElem = 5;
             m.NI = {1, 9, 1, 2, 1};
             m.NJ = {2, 3, 3, 3, 7};
             m.TipElem = {1, 1, 1, 1, 1};
             m.TipJestk = {1, 1, 1, 1, 1};
         },
         {"В списке узлов нет № 9\r\n(элемент № 2 )" + kElem},
         "\r\nэлементов",
         {" 3", " 1", " 5", " 1"}},
        {"missing far node",
         [](Model &m) { m.NJ[0] = 0; },
         {"В списке узлов нет № 0\r\n(элемент № 1 )" + kElem},
         "\r\nэлементов"},
        {"both ends in one node, not reported as zero length",
         [](Model &m) { m.NI[1] = 3; },
         {"оба конца 2-го элемента в одном узле" + kElem},
         "\r\nэлементов"},
        {"nodes 5E-8 apart",
         [](Model &m) { m.X[2] = 5e-8L; },
         // The limit is the 4-byte float nearest to 1E-7, written with 15 digits.
         {"Длина элемента: 2 равна нулю (точнее: меньше чем 1.0000000116861E-7 )" + kElem},
         "\r\nэлементов"},
        {"nodes 2E-7 apart pass", [](Model &m) { m.X[2] = 2e-7L; }, {}, ""},
        {"element type 4",
         [](Model &m) { m.TipElem[0] = 4; },
         {"Ошибка: элемент №1\r\nтип элемента должен быть от 1 до 3" + kElem},
         "\r\nэлементов"},
        {"stiffness type beyond the table",
         [](Model &m) { m.TipJestk[1] = 2; },
         {"Ошибка: элемент №2\r\nтип жесткости (2)\r\nотсутствует в таблице типов жесткости" +
          kElem},
         "\r\nэлементов"},
        {"types 1 and 3 used, as read from a file: slot 2 is empty",
         [](Model &m) {
             // PostrJestk makes three slots out of types 1 and 3. Slot 2 is all zeros, and its
             // area is the first value to be refused.
             m.TipJestk = {1, 3};
             PostrJestk(m);
         },
         {"Ошибка: недопустимое значение: 0\r\nплощади для типа жесткости № 2" + kJestk},
         "\r\nтипов жесткости",
         {" 3", " 3", " 2", " 1"}},
        {"negative moment of inertia, comma separator",
         [](Model &m) { m.arJestk[0].J = -0.5L; },
         {"Ошибка: недопустимое значение осевого мом.инерции: \r\n-0,5 для типа жесткости № 1" +
          kJestk},
         "\r\nтипов жесткости",
         kFrameCounts,
         ','},
        {"zero modulus",
         [](Model &m) { m.arJestk[0].E = 0; },
         {"Ошибка: недопустимое значение модуля Юнга: \r\n0 для типа жесткости № 1" + kJestk},
         "\r\nтипов жесткости"},
        {"displacement of node 4 in a model of 3",
         [](Model &m) { m.NZ[1] = 10; },
         {"В списке узлов нет № 4\r\nуказанного в таблице узловых перемещений." + kPer},
         "\r\nзаданных узловых перемещений "},
        {"negative code: node (-5 + 2) div 3 = -1",
         [](Model &m) { m.NZ[0] = -5; },
         {"В списке узлов нет № -1\r\nуказанного в таблице узловых перемещений." + kPer},
         "\r\nзаданных узловых перемещений "},
        {"load on element 3 of 2",
         [](Model &m) { m.Rasp[0].NomElem = 3; },
         {"В списке элементов нет № 3\r\nуказанного в таблице распределенных нагрузок." + kRasp},
         "\r\nраспределенных нагрузок"},
        {"load record without load",
         [](Model &m) { m.Rasp[0].Qy = 0; },
         {"Элементов № 2\r\nне несет распред. нагрузки .\r\nЗачем он в списке ?" + kRasp},
         "\r\nраспределенных нагрузок"},
        {"three loads counted, two listed: the missing third reads as element 0",
         [](Model &m) {
             // Records 1 and 2 are valid, so the failure comes from the third, which the count
             // promises but the list lacks.
             m.NRaspr = 3;
             m.Rasp = {{1, 1, 0}, {2, 0, -10}};
         },
         {"Предупреждение: длина массива Rasp ( 2 )\r\nне равна числу элементов с распределенной "
          "нагрузкой(3 )",
          "В списке элементов нет № 0\r\nуказанного в таблице распределенных нагрузок." + kRasp},
         "\r\nраспределенных нагрузок"},
        {"short node lists warn and pass; a missing coordinate reads as 0",
         [](Model &m) {
             // Node 3 loses its Y and is taken at (4, 0). Element 2 then runs from (0, 3) to (4,
             // 0) with length 5, so nothing fails and only the warnings remain.
             m.Y.resize(2);
             m.Nagr.resize(6);
         },
         {"Предупреждение: длина массива Y ( 2 ) не равна числу узлов (3 )",
          "Предупреждение: длина массива нагрузок ( 6 ) не равна 3*(число узлов) (9 )"},
         ""},
        {"short element lists warn in order, then the missing type fails",
         [](Model &m) {
             // Element 2 now lacks both types, but its element type is tested before its stiffness
             // type, so one failure is reported.
             m.TipElem.resize(1);
             m.TipJestk.resize(1);
         },
         {"Предупреждение: длина массива Типы Элеметов ( 1 ) не равна числу элементов (2 )",
          "Предупреждение: длина массива Типы Жесткости ( 1 ) не равна числу элементов (2 )",
          "Ошибка: элемент №2\r\nтип элемента должен быть от 1 до 3" + kElem},
         "\r\nэлементов"},
        {"stiffness and displacement lists short",
         [](Model &m) {
             // The warnings of a table come just before its own findings, not gathered at the
             // front. The missing second code reads as 0, and (0 + 2) / 3 = 0 names a node that
             // does not exist.
             m.NJestk = 2;
             m.PER.resize(1);
             m.NZ.resize(1);
         },
         {"Предупреждение: длина массива arJestk ( 1 ) не равна числу типов жесткости (2 )",
          "Ошибка: недопустимое значение: 0\r\nплощади для типа жесткости № 2" + kJestk,
          "Предупреждение: длина массива NZ ( 1 ) не равна числу заданных перемещений (2 )",
          "Предупреждение: длина массива PER ( 1 ) не равна числу заданных перемещений (2 )",
          "В списке узлов нет № 0\r\nуказанного в таблице узловых перемещений." + kPer},
         "\r\nтипов жесткости\r\nзаданных узловых перемещений "},
        {"element and load failures only",
         [](Model &m) {
             // A failure in one table does not stop the others from being checked. The two tables
             // in between pass and are not named.
             m.NI[0] = 5;
             m.Rasp[0].NomElem = 7;
         },
         {"В списке узлов нет № 5\r\n(элемент № 1 )" + kElem,
          "В списке элементов нет № 7\r\nуказанного в таблице распределенных нагрузок." + kRasp},
         "\r\nэлементов\r\nраспределенных нагрузок"},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        Model m = frame();
        c.change(m);
        const Model before = m;
        std::vector<std::string> shown;
        // The text must be replaced even when the model passes, or this leftover would look like a
        // refusal.
        std::string tekst = "left over";
        const bool ok = KontrolModeli(
            m, c.counts, {1e-7f, c.separator},
            [&](const std::string &text) { shown.push_back(text); }, tekst);
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(tekst, c.tekst);
        EXPECT_EQ(ok, c.tekst.empty());
        // The checks never change the model.
        EXPECT_EQ(m.Rasp.size(), before.Rasp.size());
        // In the case with three loads counted and two listed, padding the list or lowering the
        // count to make them match would show here.
        EXPECT_EQ(m.NRaspr, before.NRaspr);
    }
}

TEST(KontrolFormy, ReadsCountTextsAsWholeNumbers) {
    // A leading space is accepted but not required.
    EXPECT_TRUE(KontrolFormy({" 3", "1", " 2", "2"}));
    // A whole number is not enough: -2 is refused just as 0 is.
    EXPECT_FALSE(KontrolFormy({" 3", " 1", " -2", " 2"}));
    EXPECT_FALSE(KontrolFormy({" 3", " 1", " 2", "x"}));
}

TEST(KontrolModeli, TheEntryFormsRefusalOfElementAndLoadFailuresStartsWithAnEmptyLine) {
    Model m = frame();
    m.NI[0] = 5;
    m.Rasp[0].Qy = 0;
    std::string tekst;
    // An empty callback is allowed even though two tables fail here; the findings then reach the
    // caller through tekst alone.
    ASSERT_FALSE(KontrolModeli(m, kFrameCounts, {}, {}, tekst));
    // The prefix ends with a line break and tekst begins with one, which produces the empty line
    // before the first table name.
    EXPECT_EQ(kCheckRefusalPrefix + tekst,
              "Данные не прошли проверку в таблицах: \r\n\r\nэлементов\r\nраспределенных "
              "нагрузок");
}

} // namespace
} // namespace strovik
