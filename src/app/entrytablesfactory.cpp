/*
 * Builds no table windows: callers get null whatever they pass.
 */
#include "app/entrytablesfactory.h"

#include "editing/entrytables.h"

namespace strovik {

std::unique_ptr<EntryTables> createEntryTables(Model &, Platform &, QWidget *) {
    return nullptr;
}

} // namespace strovik
