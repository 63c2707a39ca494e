#pragma once

// The five table windows as the keyboard entry form sees them. The form fills them, shows one
// modally and, after OK, moves its grid into the model; the windows and their grids live behind
// this interface so the form can be driven in tests with a stand-in.

#include <QString>

namespace strovik {

enum class TableKind { Nodes, Stiffness, Elements, Supports, Loads };

class EntryTables {
public:
    virtual ~EntryTables() = default;

    // Fills the tables from the model in the order nodes, elements, stiffness types, supports,
    // loads, each as its fill does on the entry form's activation.
    virtual void fillFromModel() = 0;
    // Shows the table's window modally; true when it closed with OK (its Save check passed).
    virtual bool showTable(TableKind kind) = 0;
    // The second check of the loads grid run before its transfer; countText receives the text
    // the check puts into the loads count field. True when the grid passed.
    virtual bool checkLoads(QString &countText) = 0;
    // Moves the table's grid into the model (sorting and writing back where the table does) and
    // returns the new text of the table's count field on the entry form.
    virtual QString transfer(TableKind kind) = 0;
};

} // namespace strovik
