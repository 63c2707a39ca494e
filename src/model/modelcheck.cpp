/*
 * Checks a model's tables against its counts and allowed ranges and turns what it finds into
 * Russian messages. KontrolModeli drives the rest: the form check looks only at the texts of the
 * count fields, while the table checks look at the model and speak through the caller's message
 * function. A length that disagrees with its count gives a warning and does not fail a table. Bad
 * content does fail it, and a table check stops at its first such error, so one run shows at most
 * one error per table. The file-local helpers read list entries, format numbers and deliver the
 * messages.
 */
#include "model/modelcheck.h"

#include "model/numbertext.h"
#include "model/typedtext.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace strovik {

namespace {

// These endings tell the user which table an error message came from. Length warnings go out
// without them.
constexpr const char *kSuffixElem = "\r\n(Проверка таблицы элементов)";
constexpr const char *kSuffixJestk = "\r\n(Проверка таблицы типов жесткости)";
constexpr const char *kSuffixPer = "\r\n(Проверка таблицы узловых перемещений)";
constexpr const char *kSuffixRasp = "\r\n(Проверка таблицы распределенных нагрузок)";

// Entry i of a list, or zero past its end.
template <typename T> T entry(const std::vector<T> &list, std::size_t i) {
    // The value-initialized T{} is 0 for a number and a record with all fields 0 for ZapJestk or
    // ZapRaspr. Zero is outside the accepted range of node, element and type numbers, so a missing
    // entry fails the range test that follows the read.
    return i < list.size() ? list[i] : T{};
}

std::string num(std::int64_t value) {
    return std::to_string(value);
}

std::string real(Real value, const CheckSettings &settings) {
    return generalNumberText(value, 15, settings.decimalSeparator);
}

// An empty function is accepted and drops the text, so the checks can be run for their results
// alone.
void show(const ShowMessage &showMessage, const std::string &text) {
    if (showMessage)
        showMessage(text);
}

// The value is looked at only when the reading succeeded, so a text that is no whole number gives
// false just as "0" does.
bool positiveCount(const std::string &text) {
    const WholeNumberResult result = readWholeNumber(text);
    return result.ok && result.value > 0;
}

} // namespace

bool KontrolFormy(const CountFieldTexts &counts) {
    // All four are read whatever the first ones hold.
    const bool nodes = positiveCount(counts.leNumUzlov);
    const bool stiffness = positiveCount(counts.leJestk);
    const bool elements = positiveCount(counts.leNumElement);
    const bool supports = positiveCount(counts.leOpor);
    return nodes && stiffness && elements && supports;
}

bool KontrolUzlov(const Model &m, const ShowMessage &showMessage) {
    if (m.X.size() != m.NUzl)
        show(showMessage, std::string(kWarningPrefix) + "длина массива X ( " + num(m.X.size()) +
                              " ) не равна числу узлов (" + num(m.NUzl) + " )");
    if (m.Y.size() != m.NUzl)
        show(showMessage, std::string(kWarningPrefix) + "длина массива Y ( " + num(m.Y.size()) +
                              " ) не равна числу узлов (" + num(m.NUzl) + " )");
    // The count is widened before the multiplication, as Nagr holds three values a node: 65535
    // nodes need 196605 entries, more than the 16-bit count type can express.
    if (m.Nagr.size() != 3 * std::size_t(m.NUzl))
        show(showMessage, std::string(kWarningPrefix) + "длина массива нагрузок ( " +
                              num(m.Nagr.size()) + " ) не равна 3*(число узлов) (" +
                              num(3 * std::int64_t(m.NUzl)) + " )");
    return true;
}

bool KontrolElem(const Model &m, const CheckSettings &settings, const ShowMessage &showMessage) {
    // Only the arrays this check reads for each element are compared. Dlina, Qx and Qy are not
    // looked at here.
    const std::pair<const char *, std::size_t> lists[] = {{"NI", m.NI.size()},
                                                          {"NJ", m.NJ.size()},
                                                          {"Типы Элеметов", m.TipElem.size()},
                                                          {"Типы Жесткости", m.TipJestk.size()}};
    for (const auto &[name, length] : lists)
        if (length != m.NElem)
            show(showMessage, std::string(kWarningPrefix) + "длина массива " + name + " ( " +
                                  num(length) + " ) не равна числу элементов (" + num(m.NElem) +
                                  " )");

    // Shows the error and yields false, so that returning its result ends the check at the first
    // bad element.
    auto fail = [&](const std::string &text) {
        show(showMessage, text + kSuffixElem);
        return false;
    };
    for (std::size_t k = 0; k < m.NElem; ++k) {
        const std::int64_t e = std::int64_t(k) + 1;
        const std::int32_t i = entry(m.NI, k);
        const std::int32_t j = entry(m.NJ, k);
        // Both ends must pass this range test before they are turned into indexes below: an end of
        // 0 would make i - 1 negative and wrap to a huge index.
        if (i < 1 || i > m.NUzl)
            return fail("В списке узлов нет № " + num(i) + "\r\n(элемент № " + num(e) + " )");
        if (j < 1 || j > m.NUzl)
            return fail("В списке узлов нет № " + num(j) + "\r\n(элемент № " + num(e) + " )");
        if (i == j)
            return fail("оба конца " + num(e) + "-го элемента в одном узле");
        // An end within 1..NUzl may still lie past a short X or Y, hence entry() here too. A
        // missing coordinate then counts as 0.
        const Real dx = entry(m.X, std::size_t(j - 1)) - entry(m.X, std::size_t(i - 1));
        const Real dy = entry(m.Y, std::size_t(j - 1)) - entry(m.Y, std::size_t(i - 1));
        // The length is compared as a 4-byte float, the precision of the limit itself.
        const float length = float(std::sqrt(dx * dx + dy * dy));
        // This also catches two different nodes that stand at the same point, which the i == j
        // test above lets through.
        if (length < settings.MinDlina)
            return fail("Длина элемента: " + num(e) + " равна нулю (точнее: меньше чем " +
                        real(Real(settings.MinDlina), settings) + " )");
        const int type = entry(m.TipElem, k);
        if (type < 1 || type > 3)
            return fail("Ошибка: элемент №" + num(e) + "\r\nтип элемента должен быть от 1 до 3");
        const std::int32_t stiffness = entry(m.TipJestk, k);
        // The type is compared with the count NJestk and not with the table's length. Whether the
        // record itself holds usable values is left to KontrolJestk.
        if (stiffness < 1 || stiffness > m.NJestk)
            return fail("Ошибка: элемент №" + num(e) + "\r\nтип жесткости (" + num(stiffness) +
                        ")\r\nотсутствует в таблице типов жесткости");
    }
    return true;
}

bool KontrolJestk(const Model &m, const CheckSettings &settings, const ShowMessage &showMessage) {
    if (m.arJestk.size() != m.NJestk)
        show(showMessage, std::string(kWarningPrefix) + "длина массива arJestk ( " +
                              num(m.arJestk.size()) + " ) не равна числу типов жесткости (" +
                              num(m.NJestk) + " )");
    auto fail = [&](const std::string &text) {
        show(showMessage, text + kSuffixJestk);
        return false;
    };
    for (std::size_t k = 0; k < m.NJestk; ++k) {
        const std::string t = num(std::int64_t(k) + 1);
        // A record past the end of the table comes back with A = 0, so it is refused at the area
        // test. The same happens to a slot that was never filled.
        const ZapJestk record = entry(m.arJestk, k);
        // "Not greater than 0", so a NaN fails as well.
        if (!(record.A > 0))
            return fail("Ошибка: недопустимое значение: " + real(record.A, settings) +
                        "\r\nплощади для типа жесткости № " + t);
        if (!(record.J > 0))
            return fail("Ошибка: недопустимое значение осевого мом.инерции: \r\n" +
                        real(record.J, settings) + " для типа жесткости № " + t);
        if (!(record.E > 0))
            return fail("Ошибка: недопустимое значение модуля Юнга: \r\n" +
                        real(record.E, settings) + " для типа жесткости № " + t);
    }
    return true;
}

bool KontrolPer(const Model &m, const ShowMessage &showMessage) {
    if (m.NZ.size() != m.NPer)
        show(showMessage, std::string(kWarningPrefix) + "длина массива NZ ( " + num(m.NZ.size()) +
                              " ) не равна числу заданных перемещений (" + num(m.NPer) + " )");
    if (m.PER.size() != m.NPer)
        show(showMessage, std::string(kWarningPrefix) + "длина массива PER ( " + num(m.PER.size()) +
                              " ) не равна числу заданных перемещений (" + num(m.NPer) + " )");
    for (std::size_t i = 0; i < m.NPer; ++i) {
        // Code 7 gives (7 + 2) / 3 = node 3. A missing entry reads as code 0 and gives 2 / 3 = 0,
        // which is no node and is refused below.
        const std::int64_t k = dofNode(entry(m.NZ, i));
        if (k < 1 || k > m.NUzl) {
            show(showMessage, "В списке узлов нет № " + num(k) +
                                  "\r\nуказанного в таблице узловых перемещений." + kSuffixPer);
            return false;
        }
    }
    return true;
}

bool KontrolRasp(const Model &m, const ShowMessage &showMessage) {
    if (m.Rasp.size() != m.NRaspr)
        show(showMessage, std::string(kWarningPrefix) + "длина массива Rasp ( " +
                              num(m.Rasp.size()) +
                              " )\r\nне равна числу элементов с распределенной нагрузкой(" +
                              num(m.NRaspr) + " )");
    // Repeated records for one element are not looked for. Each record is judged on its own.
    for (std::size_t r = 0; r < m.NRaspr; ++r) {
        const ZapRaspr record = entry(m.Rasp, r);
        const std::int32_t n = record.NomElem;
        if (n < 1 || n > m.NElem) {
            show(showMessage, "В списке элементов нет № " + num(n) +
                                  "\r\nуказанного в таблице распределенных нагрузок." +
                                  kSuffixRasp);
            return false;
        }
        // PostrRasp lists just the elements with a nonzero Qx or Qy, so a record with both at 0
        // does not come from that derivation.
        if (record.Qx == 0 && record.Qy == 0) {
            show(showMessage, "Элементов № " + num(n) +
                                  "\r\nне несет распред. нагрузки .\r\nЗачем он в списке ?" +
                                  kSuffixRasp);
            return false;
        }
    }
    return true;
}

bool KontrolModeli(const Model &m, const CountFieldTexts &counts, const CheckSettings &settings,
                   const ShowMessage &show, std::string &Tekst) {
    // Cleared first, so a text left from an earlier run cannot mix with this one. It stays empty
    // when everything passes.
    Tekst.clear();
    bool ok = true;
    // Takes a check's finished result, so the check has already run and shown its messages by
    // then. The failed tables' names are appended in call order, those of the tables each
    // beginning with a line break.
    auto note = [&](bool passed, const char *failure) {
        if (!passed) {
            ok = false;
            Tekst += failure;
        }
    };
    note(KontrolFormy(counts), "Неверны данные на форме \"Заполните форму\"");
    // The result is not noted because this check has only warnings to give. A wrong node list
    // therefore cannot make the whole check fail by itself.
    KontrolUzlov(m, show);
    note(KontrolElem(m, settings, show), "\r\nэлементов");
    note(KontrolJestk(m, settings, show), "\r\nтипов жесткости");
    note(KontrolPer(m, show), "\r\nзаданных узловых перемещений ");
    note(KontrolRasp(m, show), "\r\nраспределенных нагрузок");
    return ok;
}

} // namespace strovik
