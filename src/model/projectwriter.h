#pragma once

// The project file as the keyboard entry form writes it: the form's texts for the count lines and
// the title, the model for everything else, every real by ChisloToStr, CR LF after every line and
// the texts in Windows-1251.
//
// An entry that a list lacks (a list shorter than its count, a stiffness type or element number
// outside its list) is written as 0, as the reader takes a number missing from a file, so the
// blocks always have the lines their counts promise and the list is never read past its end.

#include "model/model.h"

#include <string>

namespace strovik {

// The entry form's fields as they show (UTF-8).
struct EntryFormTexts {
    std::string leZagolovok;  // title, line 2
    std::string leNumUzlov;   // nodes, line 4
    std::string leJestk;      // stiffness types, line 1
    std::string leNumElement; // elements, line 3
    std::string leOpor;       // support nodes, line 1
    std::string leRaspred;    // elements with distributed load, line 1
};

inline constexpr const char *kInitialTitle = "Комментарий к проекту.";
// The most characters a project's title keeps (the title field takes no more).
inline constexpr int kLongestTitle = 32767;

// The fields as the form shows a model when it opens: the model's title (the initial one for a
// model that has none) and its counts, each after a blank.
EntryFormTexts modelFormTexts(const Model &m);

struct ProjectFileBytes {
    std::string bytes;   // the whole file, when refusal is empty
    std::string refusal; // why nothing can be written (UTF-8), naming the offending character
};

// Refuses a text with a character that Windows-1251 cannot hold, and a line feed or the end-of-
// file mark 0x1A in a text, which would cut the file when it is read back.
ProjectFileBytes projectFileBytes(const Model &m, const EntryFormTexts &texts);

} // namespace strovik
