#pragma once

#include <memory>

class QWidget;

namespace strovik {

class EntryTables;
class Platform;
struct Model;

// The five table windows behind the keyboard entry form, created once with the main window.
// Returns null while the program has none: the form then skips the fills of its activation step
// and its table buttons only set their counts.
std::unique_ptr<EntryTables> createEntryTables(Model &model, Platform &platform, QWidget *parent);

} // namespace strovik
