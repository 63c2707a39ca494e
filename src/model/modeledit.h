#pragma once

// Edits of the model one operation at a time, each one undoable and redoable.
//
// An edit checks its operation against the model first: a refused operation changes nothing and
// says why. An applied one returns the change it made as a list of steps, each holding what it
// replaced, so that undoing the steps in reverse order gives back the model exactly (written out,
// the same bytes) and redoing them gives the edited model again. Numbering stays what the project
// file needs, 1..N without gaps: removing a node or an element renumbers what follows in every
// reference (element ends, support codes). The derived lists (lengths, support records, load
// records, support glyph codes, free-node flags, the bounding box) are derived again after every
// apply, undo and redo, and the support node count follows the supports.

#include "model/model.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace strovik {

// One operation as the edit script and the scheme's mouse gestures give it: numbers 1-based,
// values in the model's units (a prescribed rotation in radians).
struct EditOp {
    enum class Kind {
        AddNode,
        MoveNode,
        DeleteNode,
        AddElement,
        DeleteElement,
        SetElement,
        ReverseElement,
        SplitElement,
        SetStiffness,
        SetSupport,
        SetNodalLoad,
        SetDistributedLoad,
    };
    Kind kind = Kind::AddNode;
    std::int64_t node = 0;        // MoveNode, DeleteNode, SetSupport, SetNodalLoad
    std::int64_t element = 0;     // the element operations
    std::int64_t i = 0, j = 0;    // AddElement: its ends
    std::int64_t type = 1;        // AddElement, SetElement: 1 to 3
    std::int64_t stiffness = 1;   // AddElement, SetElement, SetStiffness: the type's number
    Real x = 0, y = 0;            // AddNode, MoveNode
    Real A = 0, J = 0, E = 0;     // SetStiffness
    std::array<bool, 3> fixed{};  // SetSupport: X, Y, rotation prescribed
    std::array<Real, 3> values{}; // SetSupport: the prescribed values
    std::array<Real, 3> load{};   // SetNodalLoad: Fx, Fy, M
    Real qy = 0, qx = 0;          // SetDistributedLoad
};

// The operation's name as the undo menu shows it ("добавить узел").
std::string editOpName(EditOp::Kind kind);

// What one applied operation changed. Steps are kept in the order they were made.
class ModelChange {
public:
    struct NodeData {
        Real x = 0, y = 0;
        std::array<Real, 3> load{};
    };
    struct ElementData {
        std::int32_t ni = 0, nj = 0;
        std::uint8_t type = 1;
        std::int32_t stiffness = 1;
        Real qx = 0, qy = 0;
        ZapJestk section; // the element's own A, J, E where the model keeps them per element
    };
    // A node inserted at index k (0-based; references to k + 1 and beyond move up by one), or,
    // reversed, removed from there.
    struct InsertNode {
        std::size_t k;
        NodeData data;
    };
    struct SetNode {
        std::size_t k;
        NodeData before, after;
    };
    struct InsertElement {
        std::size_t e;
        ElementData data;
    };
    struct SetElement {
        std::size_t e;
        ElementData before, after;
    };
    // A prescribed displacement inserted at index i of NZ and PER.
    struct InsertDof {
        std::size_t i;
        std::int32_t code;
        Real value;
    };
    struct SetStiffnessTable {
        std::vector<ZapJestk> before, after;
        Count countBefore, countAfter;
    };
    struct SetSupportCount {
        Count before, after;
    };
    // The whole model replaced (the tables, a generated grid, a reset).
    struct ReplaceModel {
        std::shared_ptr<const Model> before, after;
    };
    using Step = std::variant<InsertNode, SetNode, InsertElement, SetElement, InsertDof,
                              SetStiffnessTable, SetSupportCount, ReplaceModel>;

    void undo(Model &m) const;
    void redo(Model &m) const;
    bool empty() const { return steps_.empty(); }
    // The steps of a change made after this one become part of it.
    void append(const ModelChange &later) {
        steps_.insert(steps_.end(), later.steps_.begin(), later.steps_.end());
    }
    // The node whose coordinates are all this change set, if that is all it did (a move).
    std::optional<std::size_t> movedNode() const;
    // Whether the change replaced the whole model.
    bool replacesModel() const;

    // Builds the change step by step on the model: each call applies its step at once.
    void insertNode(Model &m, std::size_t k, const NodeData &data);
    void removeNode(Model &m, std::size_t k);
    void setNode(Model &m, std::size_t k, const NodeData &data);
    void insertElement(Model &m, std::size_t e, const ElementData &data);
    void removeElement(Model &m, std::size_t e);
    void setElement(Model &m, std::size_t e, const ElementData &data);
    void insertDof(Model &m, std::size_t i, std::int32_t code, Real value);
    void removeDof(Model &m, std::size_t i);
    void setStiffnessTable(Model &m, std::vector<ZapJestk> table);
    // The model replaced by another, its file name and program folder kept (see
    // replaceModelData).
    void replaceModel(Model &m, Model replacement);
    // The same for a replacement made already (a file read): from before to the model now.
    void recordReplacement(Model before, const Model &now);
    // Derives the lists that follow from the edited arrays, and the support node count when the
    // supports changed.
    void finish(Model &m);

private:
    std::vector<std::pair<Step, bool>> steps_; // the step and whether it was applied backwards
};

// The result of an edit: the change when applied, otherwise the reason it was refused.
struct EditResult {
    std::optional<ModelChange> change;
    std::string refusal;
};

// Applies the operation to the model. A refusal changes nothing.
EditResult applyEdit(Model &m, const EditOp &op);

// The node data and element data as the model holds them now.
ModelChange::NodeData nodeData(const Model &m, std::size_t k);
ModelChange::ElementData elementData(const Model &m, std::size_t e);

// Makes target hold the model data of source (nodes, elements, stiffness types, supports, loads,
// title) while it keeps its own file name and program directory.
void replaceModelData(Model &target, const Model &source);

} // namespace strovik
