#pragma once

#include "editing/entrytables.h"
#include "model/model.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace strovik {

class ElementTableWindow;
class LoadTableWindow;
class NodeTableWindow;
class Platform;
class StiffnessTableWindow;
class SupportTableWindow;

// The five table windows over one model, as the keyboard entry form uses them. The windows are
// created once and kept, so their grids keep the texts between showings.
class TableWindows : public EntryTables {
public:
    // takeElementGlyphOff is called by the element transfer, after an element row was deleted,
    // with the number of the former last element, so that the main window stops drawing its
    // glyph; it may be empty where there is no main window. The windows are children of parent
    // when one is given.
    TableWindows(Model &model, Platform &platform,
                 std::function<void(Count)> takeElementGlyphOff = {}, QWidget *parent = nullptr);
    ~TableWindows() override;
    TableWindows(const TableWindows &) = delete;
    TableWindows &operator=(const TableWindows &) = delete;

    void fillFromModel() override;
    bool showTable(TableKind kind) override;
    bool checkLoads(QString &countText) override;
    QString transfer(TableKind kind) override;

    NodeTableWindow &nodes() const;
    ElementTableWindow &elements() const;
    StiffnessTableWindow &stiffness() const;
    SupportTableWindow &supports() const;
    LoadTableWindow &loads() const;

private:
    Model &model_;
    Platform &platform_;
    std::function<void(Count)> takeElementGlyphOff_;
    // Guarded: a parent that goes first takes its children along.
    QPointer<NodeTableWindow> nodes_;
    QPointer<ElementTableWindow> elements_;
    QPointer<StiffnessTableWindow> stiffness_;
    QPointer<SupportTableWindow> supports_;
    QPointer<LoadTableWindow> loads_;
};

} // namespace strovik
