#pragma once

// The consistency checks run before the keyboard entry form writes a project file. They read the
// model and never change it; what they find goes to the caller's message function, one message at
// a time, in the order the user is to see them. Messages are UTF-8 with "\r\n" line breaks.
//
// A list shorter than its count is reported by a warning, and the checks then still walk the
// count: an entry missing from the list reads as zero, as a number missing at the end of a
// project file does, so a missing element end, stiffness record, displacement or load record is
// reported as an error of that table and the list is never read past its end.

#include "model/model.h"

#include <functional>
#include <string>

namespace strovik {

using ShowMessage = std::function<void(const std::string &)>;

// The texts of the entry form's count fields that the form check reads.
struct CountFieldTexts {
    std::string leNumUzlov;   // nodes
    std::string leJestk;      // stiffness types
    std::string leNumElement; // elements
    std::string leOpor;       // support nodes
};

// What the table checks need besides the model: the smallest element length accepted and the
// decimal separator of the reals in their messages.
struct CheckSettings {
    float MinDlina = 1e-7f;
    char decimalSeparator = '.';
};

inline constexpr const char *kWarningPrefix = "Предупреждение: ";
inline constexpr const char *kCheckRefusalPrefix = "Данные не прошли проверку в таблицах: \r\n";

// True when all four count fields hold whole numbers greater than 0 (a text that is no whole
// number counts as a failure).
bool KontrolFormy(const CountFieldTexts &counts);
// Warnings only; always true.
bool KontrolUzlov(const Model &m, const ShowMessage &show);
bool KontrolElem(const Model &m, const CheckSettings &settings, const ShowMessage &show);
bool KontrolJestk(const Model &m, const CheckSettings &settings, const ShowMessage &show);
bool KontrolPer(const Model &m, const ShowMessage &show);
bool KontrolRasp(const Model &m, const ShowMessage &show);

// Runs every check above in that order, whatever the earlier ones returned; Tekst names the
// tables that failed. True when all passed.
bool KontrolModeli(const Model &m, const CountFieldTexts &counts, const CheckSettings &settings,
                   const ShowMessage &show, std::string &Tekst);

} // namespace strovik
