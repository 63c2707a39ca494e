#pragma once

#include "model/model.h"

#include <functional>
#include <memory>

class QWidget;

namespace strovik {

class EntryTables;
class Platform;

// The five table windows behind the keyboard entry form, created once with the main window.
// takeElementGlyphOff stops the main window drawing the glyph of the given element (after the
// last element was deleted and the element table saved).
std::unique_ptr<EntryTables> createEntryTables(Model &model, Platform &platform,
                                               std::function<void(Count)> takeElementGlyphOff,
                                               QWidget *parent);

} // namespace strovik
