/*
 * Builds the concrete table windows behind the abstract EntryTables interface, so callers see
 * neither TableWindows nor its header; the caller owns the result.
 */
#include "windows/entrytablesfactory.h"

#include "editing/tablewindows.h"

namespace strovik {

std::unique_ptr<EntryTables> createEntryTables(Model &model, Platform &platform,
                                               std::function<void(Count)> takeElementGlyphOff,
                                               QWidget *parent) {
    return std::make_unique<TableWindows>(model, platform, std::move(takeElementGlyphOff), parent);
}

} // namespace strovik
