/*
 * Owns the five table windows and routes the entry form's requests to them by table kind. Filling
 * loads the grids from the model, showing a window lets the user edit and check its texts, and a
 * transfer then moves the grid's rows into the model and returns the count text. transfer itself
 * calls no check, and the shared cell readers turn unreadable text into 0, so a table's check
 * belongs before its transfer.
 */
#include "editing/tablewindows.h"

#include "editing/elementtable.h"
#include "editing/elementwindow.h"
#include "editing/loadtable.h"
#include "editing/loadwindow.h"
#include "editing/nodetable.h"
#include "editing/nodewindow.h"
#include "editing/stiffnesstable.h"
#include "editing/stiffnesswindow.h"
#include "editing/supporttable.h"
#include "editing/supportwindow.h"
#include "platform/platform.h"

namespace strovik {

TableWindows::TableWindows(Model &model, Platform &platform,
                           std::function<void(Count)> takeElementGlyphOff, QWidget *parent)
    : model_(model), platform_(platform), takeElementGlyphOff_(std::move(takeElementGlyphOff)),
      nodes_(new NodeTableWindow(platform, model, parent)),
      elements_(new ElementTableWindow(platform, model, parent)),
      stiffness_(new StiffnessTableWindow(platform, model, parent)),
      supports_(new SupportTableWindow(platform, model, parent)),
      loads_(new LoadTableWindow(platform, model, parent)) {}

TableWindows::~TableWindows() {
    // Windows already destroyed by their parent read as null here, and deleting null does nothing.
    // Those still alive leave their parent's child list as they are destroyed, so none is deleted
    // twice.
    delete loads_.data();
    delete supports_.data();
    delete stiffness_.data();
    delete elements_.data();
    delete nodes_.data();
}

// Usable only while the window exists: after a parent has destroyed it, the guarded pointer is
// null.
NodeTableWindow &TableWindows::nodes() const {
    return *nodes_;
}
ElementTableWindow &TableWindows::elements() const {
    return *elements_;
}
StiffnessTableWindow &TableWindows::stiffness() const {
    return *stiffness_;
}
SupportTableWindow &TableWindows::supports() const {
    return *supports_;
}
LoadTableWindow &TableWindows::loads() const {
    return *loads_;
}

void TableWindows::fillFromModel() {
    nodes_->fill(false);
    elements_->fill(false);
    stiffness_->fill(false);
    supports_->fill(false);
    loads_->fill(false);
}

bool TableWindows::showTable(TableKind kind) {
    switch (kind) {
    case TableKind::Nodes:
        return nodes_->showModally();
    case TableKind::Stiffness:
        return stiffness_->showModally();
    case TableKind::Elements:
        return elements_->showModally();
    case TableKind::Supports:
        return supports_->showModally();
    case TableKind::Loads:
        return loads_->showModally();
    }
    // Reached only when kind matches no case above; the caller sees the same result as a window
    // closed without OK.
    return false;
}

bool TableWindows::checkLoads(QString &countText) {
    std::string count;
    const bool passed = ProverkaRaspr(
        loads_->grid(), model_, userDecimalSeparator(),
        [this](const std::string &text) {
            platform_.showMessage(loads_, QString::fromStdString(text));
        },
        count);
    // The count text is handed over whether or not the check passed.
    countText = QString::fromStdString(count);
    return passed;
}

QString TableWindows::transfer(TableKind kind) {
    const char separator = userDecimalSeparator();
    std::string count;
    switch (kind) {
    case TableKind::Nodes:
        count = PerenosUzlov(nodes_->grid(), model_, separator);
        break;
    case TableKind::Stiffness:
        count = PerenosJestk(stiffness_->grid(), model_, separator);
        break;
    case TableKind::Elements:
        count = PerenosElem(elements_->grid(), model_, elements_->UdalenElem, takeElementGlyphOff_);
        break;
    case TableKind::Supports:
        count = PerenosOpor(supports_->grid(), model_, separator);
        // The transfer writes its rows back sorted by node, so the view must be reloaded to show
        // the new order.
        supports_->showGrid();
        break;
    case TableKind::Loads:
        count = PerenosRaspr(loads_->grid(), model_, separator);
        loads_->showGrid();
        break;
    }
    return QString::fromStdString(count);
}

} // namespace strovik
