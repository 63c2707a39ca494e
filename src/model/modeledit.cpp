/*
 * Carries out single edits on a model and records them so that they can be undone and redone.
 * Editor first tests an operation against the model without changing anything, then performs it
 * through ModelChange. The primitives for nodes, elements, supports and the stiffness table alter
 * the arrays at once and append a step holding the data needed to go either way. The derived lists
 * are rebuilt once, in finish(), after the last primitive. Undo and redo replay the steps through
 * StepApplier, in reverse and in recorded order. Steps refer to items by their index at the moment
 * they were made, so they are valid only in that sequence.
 */
#include "model/modeledit.h"

#include "model/numbertext.h"

#include <algorithm>
#include <cmath>

namespace strovik {

namespace {

// The model's counts are 16-bit, so one item more than this would wrap a count to 0.
constexpr std::size_t kLargestCount = 65535;

// The stiffness values an element carries of its own, where the model keeps them per element.
bool keepsSections(const Model &m) {
    // ElemJestk counts as kept only while its length matches NElem. An empty list, as in a model
    // that did not come from a file, counts as not kept, and the element edits then leave it
    // alone.
    return !m.ElemJestk.empty() && m.ElemJestk.size() == m.NElem;
}

// A position past the end appends instead of running beyond the array, so an array that is shorter
// than its count can still take the entry.
template <class Vec, class T> void insertAt(Vec &v, std::size_t at, const T &value) {
    v.insert(v.begin() + std::ptrdiff_t(std::min(at, v.size())), value);
}
template <class Vec> void eraseAt(Vec &v, std::size_t at) {
    if (at < v.size())
        v.erase(v.begin() + std::ptrdiff_t(at));
}

// References to node numbers `from` and beyond (1-based) move by `by`: element ends and the
// support codes, three to a node.
void renumberNodes(Model &m, std::int64_t from, int by) {
    // Numbers already pointing beyond the last node move as well. That keeps such a stray
    // reference from becoming attached to a newly appended node.
    for (std::int32_t &n : m.NI)
        if (n >= from)
            n += by;
    for (std::int32_t &n : m.NJ)
        if (n >= from)
            n += by;
    // Three codes belong to each node, so a shift by 3 changes the node and keeps the direction:
    // code 7 (node 3, X) becomes 10, where (10 + 2) / 3 = 4 and 10 mod 3 is still 1.
    for (std::int32_t &code : m.NZ)
        if (dofNode(code) >= from)
            code += 3 * by;
}

void putNode(Model &m, std::size_t k, const ModelChange::NodeData &d) {
    m.X[k] = d.x;
    m.Y[k] = d.y;
    for (std::size_t c = 0; c < 3; ++c)
        m.Nagr[3 * k + c] = d.load[c];
}

void applyInsertNode(Model &m, std::size_t k, const ModelChange::NodeData &d) {
    // k is 0-based and renumberNodes takes a 1-based number, so the node now at k and those after
    // it move up. Inserting at k = 2 turns node 3 into 4 in each reference before the new node 3
    // goes in.
    renumberNodes(m, std::int64_t(k) + 1, +1);
    insertAt(m.X, k, d.x);
    insertAt(m.Y, k, d.y);
    // The node's loads occupy entries 3 * k to 3 * k + 2, so the three go in together and push the
    // later nodes' loads along by three.
    m.Nagr.insert(m.Nagr.begin() + std::ptrdiff_t(3 * k), d.load.begin(), d.load.end());
    // Provisional: derive() works the flag out again from the support codes.
    insertAt(m.SvobUzel, k, std::uint8_t(1));
    ++m.NUzl;
}

void applyRemoveNode(Model &m, std::size_t k) {
    eraseAt(m.X, k);
    eraseAt(m.Y, k);
    m.Nagr.erase(m.Nagr.begin() + std::ptrdiff_t(3 * k),
                 m.Nagr.begin() + std::ptrdiff_t(3 * k + 3));
    eraseAt(m.SvobUzel, k);
    --m.NUzl;
    // The numbers after the removed one move down. References to the removed number k + 1 itself
    // are not touched and would silently mean the next node, so the caller has to remove those
    // elements and support codes first.
    renumberNodes(m, std::int64_t(k) + 2, -1);
}

void putElement(Model &m, std::size_t e, const ModelChange::ElementData &d) {
    m.NI[e] = d.ni;
    m.NJ[e] = d.nj;
    m.TipElem[e] = d.type;
    m.TipJestk[e] = d.stiffness;
    m.Qx[e] = d.qx;
    m.Qy[e] = d.qy;
    // Without per-element values there is no entry to write to, and d.section is ignored.
    if (keepsSections(m))
        m.ElemJestk[e] = d.section;
}

void applyInsertElement(Model &m, std::size_t e, const ModelChange::ElementData &d) {
    // Has to be asked before NElem changes, because the answer compares the list's length with
    // that count.
    const bool sections = keepsSections(m);
    insertAt(m.NI, e, d.ni);
    insertAt(m.NJ, e, d.nj);
    insertAt(m.TipElem, e, d.type);
    insertAt(m.TipJestk, e, d.stiffness);
    insertAt(m.Qx, e, d.qx);
    insertAt(m.Qy, e, d.qy);
    // A placeholder that keeps Dlina in step with the other element arrays until derive() computes
    // the lengths.
    insertAt(m.Dlina, e, Real(0));
    if (sections)
        insertAt(m.ElemJestk, e, d.section);
    ++m.NElem;
}

void applyRemoveElement(Model &m, std::size_t e) {
    const bool sections = keepsSections(m);
    eraseAt(m.NI, e);
    eraseAt(m.NJ, e);
    eraseAt(m.TipElem, e);
    eraseAt(m.TipJestk, e);
    eraseAt(m.Qx, e);
    eraseAt(m.Qy, e);
    eraseAt(m.Dlina, e);
    if (sections)
        eraseAt(m.ElemJestk, e);
    --m.NElem;
}

// NZ and PER are parallel lists: entry i of one belongs to entry i of the other, so both change at
// the same index.
void applyInsertDof(Model &m, std::size_t i, std::int32_t code, Real value) {
    insertAt(m.NZ, i, code);
    insertAt(m.PER, i, value);
    ++m.NPer;
}

void applyRemoveDof(Model &m, std::size_t i) {
    eraseAt(m.NZ, i);
    eraseAt(m.PER, i);
    --m.NPer;
}

// The lists that follow from the arrays an edit changes.
void derive(Model &m) {
    // An element with an end outside the model keeps the length 0 given here, since elementLength
    // indexes the coordinates without checking.
    m.Dlina.assign(m.NElem, Real(0));
    for (std::size_t e = 0; e < m.NElem; ++e)
        if (m.inNodeRange(m.NI[e]) && m.inNodeRange(m.NJ[e]))
            m.Dlina[e] = elementLength(m, std::size_t(m.NI[e]) - 1, std::size_t(m.NJ[e]) - 1);
    // Refreshes NArOpor too, which finish() compares with NOpor afterwards. The stiffness table is
    // not derived here: it changes only through its own steps.
    PostrOpor(m);
    PostrRasp(m);
    PostrSvobUzel(m);
    // The result is not needed: without nodes the bounding box keeps its former values.
    PostrGabarit(m);
}

std::string num(std::int64_t n) {
    return std::to_string(n);
}

std::string point(Real x, Real y) {
    return "(" + ChisloToStr(x) + "; " + ChisloToStr(y) + ")";
}

// The 1-based node standing exactly at (x, y), other than `except`.
std::optional<std::int64_t> nodeStandingAt(const Model &m, Real x, Real y, std::int64_t except) {
    // Node numbers start at 1, so passing 0 as the exception excludes nobody. The lowest matching
    // number wins.
    for (std::size_t k = 0; k < m.NUzl; ++k)
        if (m.X[k] == x && m.Y[k] == y && std::int64_t(k) + 1 != except)
            return std::int64_t(k) + 1;
    return std::nullopt;
}

// The stiffness type `s` holds values: a type the table lacks (or holds as an empty slot) is
// given the values 1, 1, 1, as the table gives every type it derives from the elements.
void ensureStiffness(Model &m, ModelChange &change, std::int64_t s) {
    const std::size_t slot = std::size_t(s) - 1;
    if (slot < m.arJestk.size()) {
        const ZapJestk &r = m.arJestk[slot];
        // One nonzero value is enough to call the slot filled, and its values are then left as
        // they are.
        if (r.A != 0 || r.J != 0 || r.E != 0)
            return;
    }
    // Works on a copy because setStiffnessTable records the old table and the new one. For s = 5
    // and a table of 3 the copy grows to 5: slot 4 gets the ones, and slot 3 stays an empty record
    // of zeros.
    std::vector<ZapJestk> table = m.arJestk;
    if (table.size() <= slot)
        table.resize(slot + 1);
    table[slot] = ZapJestk{std::int32_t(s), 1.0L, 1.0L, 1.0L};
    change.setStiffnessTable(m, std::move(table));
}

// Gives zeros for a type the table lacks, so the edits call ensureStiffness before asking for the
// values.
ZapJestk sectionOf(const Model &m, std::int64_t s) {
    const std::size_t slot = std::size_t(s) - 1;
    return slot < m.arJestk.size() ? m.arJestk[slot] : ZapJestk{};
}

// A plain minus would turn 0 into a negative zero, which compares equal to 0 but has another sign
// bit.
Real negated(Real q) {
    return q == 0 ? Real(0) : -q;
}

// Serves a single operation: run() hands its recorded change over to the result, so a second edit
// needs a new Editor. The checks are const, which leaves the model as it was when an operation is
// refused.
class Editor {
public:
    explicit Editor(Model &m) : m_(m) {}

    EditResult run(const EditOp &op) {
        std::string refusal = check(op);
        if (!refusal.empty())
            return {std::nullopt, std::move(refusal)};
        apply(op);
        // Called after the last primitive, so the derived lists are rebuilt once however many
        // steps the operation took.
        change_.finish(m_);
        return {std::move(change_), {}};
    }

private:
    // The load array is tested as well, since nodeData and putNode index it without a check of
    // their own.
    bool node(std::int64_t k) const { return m_.inNodeRange(k) && m_.Nagr.size() >= 3 * m_.NUzl; }
    // inElemRange covers NI. The other arrays are tested here because elementData and putElement
    // read and write them unchecked.
    bool element(std::int64_t e) const {
        return m_.inElemRange(e) && m_.NJ.size() >= m_.NElem && m_.TipElem.size() >= m_.NElem &&
               m_.TipJestk.size() >= m_.NElem && m_.Qx.size() >= m_.NElem &&
               m_.Qy.size() >= m_.NElem;
    }
    std::string noNode(std::int64_t k) const { return "узла " + num(k) + " нет"; }
    std::string noElement(std::int64_t e) const { return "элемента " + num(e) + " нет"; }

    static bool finite(Real v) { return std::isfinite(v); }

    // Why a new bar between nodes i and j cannot stand, ignoring element `except` (1-based).
    std::string barRefusal(std::int64_t i, std::int64_t j, std::int64_t except) const {
        // Both ends have to be known to exist before their coordinates are compared below.
        if (!node(i))
            return noNode(i);
        if (!node(j))
            return noNode(j);
        if (i == j)
            return "элемент не может соединять узел " + num(i) + " с самим собой";
        if (m_.X[std::size_t(i) - 1] == m_.X[std::size_t(j) - 1] &&
            m_.Y[std::size_t(i) - 1] == m_.Y[std::size_t(j) - 1])
            return "узлы " + num(i) + " и " + num(j) + " совпадают: элемент был бы нулевой длины";
        for (std::size_t e = 0; e < m_.NElem; ++e) {
            const std::int64_t a = m_.NI[e], b = m_.NJ[e];
            // A bar is the same bar in either direction, so one from 5 to 2 blocks a new one from
            // 2 to 5.
            if (std::int64_t(e) + 1 != except && ((a == i && b == j) || (a == j && b == i)))
                return "узлы " + num(i) + " и " + num(j) + " уже соединяет элемент " +
                       num(std::int64_t(e) + 1);
        }
        return {};
    }

    std::string typeRefusal(const EditOp &op) const {
        // Keeps the type and stiffness numbers within what the narrowing casts in apply() can
        // hold.
        if (op.type < 1 || op.type > 3)
            return "тип элемента должен быть от 1 до 3, а не " + num(op.type);
        if (op.stiffness < 1 || op.stiffness > std::int64_t(kLargestCount))
            return "тип жесткости должен быть от 1 до 65535, а не " + num(op.stiffness);
        return {};
    }

    std::string check(const EditOp &op) const {
        using K = EditOp::Kind;
        // An empty string means the operation may go ahead. apply() depends on these tests, as it
        // indexes the arrays without repeating them.
        switch (op.kind) {
        case K::AddNode:
        case K::MoveNode: {
            if (op.kind == K::MoveNode && !node(op.node))
                return noNode(op.node);
            // Must be tested separately: a NaN equals nothing, so the search for a node already
            // standing there would let it pass.
            if (!finite(op.x) || !finite(op.y))
                return "координаты узла должны быть конечными числами";
            if (op.kind == K::AddNode && m_.NUzl >= kLargestCount)
                return "в модели уже 65535 узлов";
            // A moved node is no obstacle to itself, so putting it back where it stands is
            // accepted.
            const std::int64_t self = op.kind == K::MoveNode ? op.node : 0;
            if (const auto other = nodeStandingAt(m_, op.x, op.y, self))
                return "в точке " + point(op.x, op.y) + " уже стоит узел " + num(*other);
            return {};
        }
        case K::DeleteNode:
            return node(op.node) ? std::string() : noNode(op.node);
        case K::AddElement:
            if (m_.NElem >= kLargestCount)
                return "в модели уже 65535 элементов";
            if (std::string r = typeRefusal(op); !r.empty())
                return r;
            return barRefusal(op.i, op.j, 0);
        case K::DeleteElement:
        case K::ReverseElement:
            return element(op.element) ? std::string() : noElement(op.element);
        case K::SetElement:
            if (!element(op.element))
                return noElement(op.element);
            return typeRefusal(op);
        case K::SplitElement: {
            if (!element(op.element))
                return noElement(op.element);
            // A split adds one node and one element, so both counts need room.
            if (m_.NUzl >= kLargestCount || m_.NElem >= kLargestCount)
                return "в модели нет места для нового узла и элемента";
            const std::size_t e = std::size_t(op.element) - 1;
            if (!node(m_.NI[e]) || !node(m_.NJ[e]))
                return "у элемента " + num(op.element) + " нет обоих узлов";
            // split() treats whatever is neither type 1 nor 2 as hinged at both ends, so other
            // types have to be turned away here.
            if (!(m_.TipElem[e] >= 1 && m_.TipElem[e] <= 3))
                return "у элемента " + num(op.element) + " неизвестный тип";
            const auto [x, y] = middle(e);
            // This also refuses a bar of zero length, whose middle falls on its own end nodes.
            if (const auto other = nodeStandingAt(m_, x, y, 0))
                return "в середине элемента " + num(op.element) + " уже стоит узел " + num(*other);
            return {};
        }
        case K::SetStiffness:
            if (op.stiffness < 1 || op.stiffness > std::int64_t(kLargestCount))
                return "тип жесткости должен быть от 1 до 65535, а не " + num(op.stiffness);
            if (!(op.A > 0) || !finite(op.A))
                return "площадь A должна быть положительным числом";
            if (!(op.J > 0) || !finite(op.J))
                return "момент инерции J должен быть положительным числом";
            if (!(op.E > 0) || !finite(op.E))
                return "модуль упругости E должен быть положительным числом";
            return {};
        case K::SetSupport:
            if (!node(op.node))
                return noNode(op.node);
            // Values of directions that are not fixed are never stored, so they may hold anything.
            for (std::size_t c = 0; c < 3; ++c)
                if (op.fixed[c] && !finite(op.values[c]))
                    return "заданное перемещение должно быть конечным числом";
            return {};
        case K::SetNodalLoad:
            if (!node(op.node))
                return noNode(op.node);
            for (Real v : op.load)
                if (!finite(v))
                    return "нагрузка должна быть конечным числом";
            return {};
        case K::SetDistributedLoad:
            if (!element(op.element))
                return noElement(op.element);
            if (!finite(op.qx) || !finite(op.qy))
                return "нагрузка должна быть конечным числом";
            return {};
        }
        return "неизвестная операция";
    }

    std::pair<Real, Real> middle(std::size_t e) const {
        // Both ends must lie in the model, because the numbers are used as indexes directly.
        const std::size_t i = std::size_t(m_.NI[e]) - 1, j = std::size_t(m_.NJ[e]) - 1;
        return {(m_.X[i] + m_.X[j]) / 2, (m_.Y[i] + m_.Y[j]) / 2};
    }

    void apply(const EditOp &op) {
        using K = EditOp::Kind;
        switch (op.kind) {
        case K::AddNode:
            // Appended after the last node, so the nodes already there keep their numbers. The
            // empty braces give it zero loads.
            change_.insertNode(m_, m_.NUzl, {op.x, op.y, {}});
            return;
        case K::MoveNode: {
            ModelChange::NodeData d = nodeData(m_, std::size_t(op.node) - 1);
            d.x = op.x;
            d.y = op.y;
            change_.setNode(m_, std::size_t(op.node) - 1, d);
            return;
        }
        case K::DeleteNode: {
            // Goes from the last element down, so a removal shifts only elements already visited.
            // Elements and support codes have to go before the node does, while the numbers still
            // match op.node. On undo the node returns first, and these records then fit the
            // restored numbering.
            for (std::size_t e = m_.NElem; e-- > 0;)
                if (m_.NI[e] == op.node || m_.NJ[e] == op.node)
                    change_.removeElement(m_, e);
            for (std::size_t i = m_.NPer; i-- > 0;)
                if (dofNode(m_.NZ[i]) == op.node)
                    change_.removeDof(m_, i);
            change_.removeNode(m_, std::size_t(op.node) - 1);
            return;
        }
        case K::AddElement: {
            // Has to come before sectionOf, which otherwise could find no record, or an empty one,
            // for a new type.
            ensureStiffness(m_, change_, op.stiffness);
            ModelChange::ElementData d;
            d.ni = std::int32_t(op.i);
            d.nj = std::int32_t(op.j);
            d.type = std::uint8_t(op.type);
            d.stiffness = std::int32_t(op.stiffness);
            d.section = sectionOf(m_, op.stiffness);
            change_.insertElement(m_, m_.NElem, d);
            return;
        }
        case K::DeleteElement:
            change_.removeElement(m_, std::size_t(op.element) - 1);
            return;
        case K::SetElement: {
            ensureStiffness(m_, change_, op.stiffness);
            const std::size_t e = std::size_t(op.element) - 1;
            ModelChange::ElementData d = elementData(m_, e);
            d.type = std::uint8_t(op.type);
            // An element that keeps its stiffness type keeps its own A, J, E, which may differ
            // from the table's. A change of type takes the table's values.
            if (d.stiffness != op.stiffness || !keepsSections(m_))
                d.section = sectionOf(m_, op.stiffness);
            d.stiffness = std::int32_t(op.stiffness);
            change_.setElement(m_, e, d);
            return;
        }
        case K::ReverseElement: {
            const std::size_t e = std::size_t(op.element) - 1;
            change_.setElement(m_, e, reversed(elementData(m_, e)));
            return;
        }
        case K::SplitElement:
            split(std::size_t(op.element) - 1);
            return;
        case K::SetStiffness: {
            std::vector<ZapJestk> table = m_.arJestk;
            const std::size_t slot = std::size_t(op.stiffness) - 1;
            if (table.size() <= slot)
                table.resize(slot + 1);
            table[slot] = ZapJestk{std::int32_t(op.stiffness), op.A, op.J, op.E};
            change_.setStiffnessTable(m_, std::move(table));
            // A type's new values are also given to each of its elements, replacing whatever those
            // elements held of their own.
            if (keepsSections(m_))
                for (std::size_t e = 0; e < m_.NElem; ++e)
                    if (m_.TipJestk[e] == op.stiffness) {
                        ModelChange::ElementData d = elementData(m_, e);
                        d.section = m_.arJestk[slot];
                        change_.setElement(m_, e, d);
                    }
            return;
        }
        case K::SetSupport: {
            // The old entries are removed from the back, so `at` ends at the lowest index they
            // had, and the new ones go in there. With old entries at 4 and 6, `at` ends as 4. A
            // node without entries gets its new ones at the end of the list.
            std::size_t at = m_.NPer;
            for (std::size_t i = m_.NPer; i-- > 0;)
                if (dofNode(m_.NZ[i]) == op.node) {
                    change_.removeDof(m_, i);
                    at = i;
                }
            // For node 3 this is 6, so the codes are 7, 8 and 9: X, Y and rotation, as 9 mod 3 is
            // 0. If no direction is fixed nothing is inserted, and the support is gone.
            const std::int32_t first = std::int32_t(3 * (op.node - 1));
            for (std::size_t c = 0; c < 3; ++c)
                if (op.fixed[c])
                    change_.insertDof(m_, at++, first + std::int32_t(c) + 1, op.values[c]);
            return;
        }
        case K::SetNodalLoad: {
            ModelChange::NodeData d = nodeData(m_, std::size_t(op.node) - 1);
            d.load = op.load;
            change_.setNode(m_, std::size_t(op.node) - 1, d);
            return;
        }
        case K::SetDistributedLoad: {
            const std::size_t e = std::size_t(op.element) - 1;
            ModelChange::ElementData d = elementData(m_, e);
            d.qx = op.qx;
            d.qy = op.qy;
            change_.setElement(m_, e, d);
            return;
        }
        }
    }

    // The element the other way round: its loads change sign so that they keep acting as they
    // did (the transverse load's positive side and the longitudinal one's direction turn with
    // the element).
    static ModelChange::ElementData reversed(ModelChange::ElementData d) {
        std::swap(d.ni, d.nj);
        d.qx = negated(d.qx);
        d.qy = negated(d.qy);
        return d;
    }

    // Two halves meeting rigidly at a new node in the middle, the hinges where they were: type 2
    // has its hinge at end J, so the first half of a bar hinged at both ends runs from the middle
    // to end I.
    void split(std::size_t e) {
        const auto [x, y] = middle(e);
        const std::size_t mid = m_.NUzl;
        // The new node takes the next free number, so the ends of `whole`, read afterwards, are
        // unchanged.
        change_.insertNode(m_, mid, {x, y, {}});
        const ModelChange::ElementData whole = elementData(m_, e);
        ModelChange::ElementData first = whole, second = whole;
        const std::int32_t midNumber = std::int32_t(mid) + 1;
        // For a bar from 2 to 5 in a model of 6 nodes, the halves run from 2 to 7 and from 7 to 5.
        first.nj = midNumber;
        second.ni = midNumber;
        switch (whole.type) {
        case 1:
            break;
        case 2:
            // The second half still ends at the old J with type 2, so the hinge stays there, and
            // the first half must have none at the middle.
            first.type = 1;
            break;
        default:
            first = reversed(first);
            first.type = 2;
            second.type = 2;
            break;
        }
        // The first half takes over the old element's number and the second is appended, so no
        // other element is renumbered.
        change_.setElement(m_, e, first);
        change_.insertElement(m_, m_.NElem, second);
    }

    Model &m_;
    ModelChange change_;
};

} // namespace

std::string editOpName(EditOp::Kind kind) {
    using K = EditOp::Kind;
    switch (kind) {
    case K::AddNode:
        return "добавить узел";
    case K::MoveNode:
        return "передвинуть узел";
    case K::DeleteNode:
        return "удалить узел";
    case K::AddElement:
        return "добавить элемент";
    case K::DeleteElement:
        return "удалить элемент";
    case K::SetElement:
        return "изменить элемент";
    case K::ReverseElement:
        return "развернуть элемент";
    case K::SplitElement:
        return "разделить элемент";
    case K::SetStiffness:
        return "задать тип жесткости";
    case K::SetSupport:
        return "задать опору";
    case K::SetNodalLoad:
        return "задать узловую нагрузку";
    case K::SetDistributedLoad:
        return "задать распределенную нагрузку";
    }
    // Reached only by a value that matches none of the named kinds.
    return {};
}

ModelChange::NodeData nodeData(const Model &m, std::size_t k) {
    return {m.X[k], m.Y[k], {m.Nagr[3 * k], m.Nagr[3 * k + 1], m.Nagr[3 * k + 2]}};
}

// The section stays all zeros when the model keeps no values per element. e must be a valid index,
// as nothing is checked here.
ModelChange::ElementData elementData(const Model &m, std::size_t e) {
    ModelChange::ElementData d;
    d.ni = m.NI[e];
    d.nj = m.NJ[e];
    d.type = m.TipElem[e];
    d.stiffness = m.TipJestk[e];
    d.qx = m.Qx[e];
    d.qy = m.Qy[e];
    if (keepsSections(m))
        d.section = m.ElemJestk[e];
    return d;
}

void replaceModelData(Model &target, const Model &source) {
    // The target's own project name and program directory are set aside first, because the
    // assignment overwrites all fields.
    std::string proekt = std::move(target.Proekt), progDir = std::move(target.ProgDir);
    target = source;
    target.Proekt = std::move(proekt);
    target.ProgDir = std::move(progDir);
}

namespace {

// Applies one step in either direction. Removals have no step types of their own: they are stored
// as the matching insertion with the flag `backwards` set, so one record type serves both.
struct StepApplier {
    Model &m;
    bool backwards;

    void operator()(const ModelChange::InsertNode &s) const {
        backwards ? applyRemoveNode(m, s.k) : applyInsertNode(m, s.k, s.data);
    }
    void operator()(const ModelChange::SetNode &s) const {
        putNode(m, s.k, backwards ? s.before : s.after);
    }
    void operator()(const ModelChange::InsertElement &s) const {
        backwards ? applyRemoveElement(m, s.e) : applyInsertElement(m, s.e, s.data);
    }
    void operator()(const ModelChange::SetElement &s) const {
        putElement(m, s.e, backwards ? s.before : s.after);
    }
    void operator()(const ModelChange::InsertDof &s) const {
        backwards ? applyRemoveDof(m, s.i) : applyInsertDof(m, s.i, s.code, s.value);
    }
    void operator()(const ModelChange::SetStiffnessTable &s) const {
        // The count is stored beside the table because it may be larger than the table's length
        // and could not be recovered from it.
        m.arJestk = backwards ? s.before : s.after;
        m.NJestk = backwards ? s.countBefore : s.countAfter;
    }
    void operator()(const ModelChange::SetSupportCount &s) const {
        m.NOpor = backwards ? s.before : s.after;
    }
    void operator()(const ModelChange::ReplaceModel &s) const {
        replaceModelData(m, backwards ? *s.before : *s.after);
    }
};

} // namespace

void ModelChange::undo(Model &m) const {
    bool replaced = false;
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        // Undo is the opposite of the recorded direction, hence the negation: a removal, stored
        // with true, is played forwards as an insertion.
        std::visit(StepApplier{m, !it->second}, it->first);
        replaced = replaced || std::holds_alternative<ReplaceModel>(it->first);
    }
    // A replacement copies a whole stored model with its derived lists, so nothing is rebuilt
    // after one.
    if (!replaced)
        derive(m);
}

void ModelChange::redo(Model &m) const {
    bool replaced = false;
    // Takes the steps in the order they were made, since later indexes presuppose the earlier
    // steps.
    for (const auto &[step, backwards] : steps_) {
        std::visit(StepApplier{m, backwards}, step);
        replaced = replaced || std::holds_alternative<ReplaceModel>(step);
    }
    if (!replaced)
        derive(m);
}

std::optional<std::size_t> ModelChange::movedNode() const {
    std::optional<std::size_t> node;
    for (const auto &[step, backwards] : steps_) {
        const SetNode *set = std::get_if<SetNode>(&step);
        // Yields a node only if each step sets the same node and leaves its loads alone. Any other
        // step, or a second node, gives none, as does a change without steps. The result is a
        // 0-based index.
        if (!set || set->before.load != set->after.load || (node && *node != set->k))
            return std::nullopt;
        node = set->k;
    }
    return node;
}

bool ModelChange::replacesModel() const {
    return std::any_of(steps_.begin(), steps_.end(), [](const auto &step) {
        return std::holds_alternative<ReplaceModel>(step.first);
    });
}

void ModelChange::insertNode(Model &m, std::size_t k, const NodeData &data) {
    applyInsertNode(m, k, data);
    steps_.emplace_back(InsertNode{k, data}, false);
}

void ModelChange::removeNode(Model &m, std::size_t k) {
    // The node's data are read before the removal, as undo needs them to put it back.
    InsertNode step{k, nodeData(m, k)};
    applyRemoveNode(m, k);
    steps_.emplace_back(step, true);
}

void ModelChange::setNode(Model &m, std::size_t k, const NodeData &data) {
    SetNode step{k, nodeData(m, k), data};
    putNode(m, k, data);
    steps_.emplace_back(step, false);
}

void ModelChange::insertElement(Model &m, std::size_t e, const ElementData &data) {
    applyInsertElement(m, e, data);
    steps_.emplace_back(InsertElement{e, data}, false);
}

void ModelChange::removeElement(Model &m, std::size_t e) {
    InsertElement step{e, elementData(m, e)};
    applyRemoveElement(m, e);
    steps_.emplace_back(step, true);
}

void ModelChange::setElement(Model &m, std::size_t e, const ElementData &data) {
    SetElement step{e, elementData(m, e), data};
    putElement(m, e, data);
    steps_.emplace_back(step, false);
}

void ModelChange::insertDof(Model &m, std::size_t i, std::int32_t code, Real value) {
    applyInsertDof(m, i, code, value);
    steps_.emplace_back(InsertDof{i, code, value}, false);
}

void ModelChange::removeDof(Model &m, std::size_t i) {
    InsertDof step{i, m.NZ[i], m.PER[i]};
    applyRemoveDof(m, i);
    steps_.emplace_back(step, true);
}

void ModelChange::setStiffnessTable(Model &m, std::vector<ZapJestk> table) {
    // The count never drops: with NJestk at 8 and a table of 5 it remains 8.
    const Count count = Count(std::max<std::size_t>(m.NJestk, table.size()));
    SetStiffnessTable step{m.arJestk, std::move(table), m.NJestk, count};
    // The model takes its copy before the step is moved into the list below, which would leave
    // step.after emptied.
    m.arJestk = step.after;
    m.NJestk = count;
    steps_.emplace_back(std::move(step), false);
}

void ModelChange::replaceModel(Model &m, Model replacement) {
    auto before = std::make_shared<Model>();
    // The snapshot is taken before the model is overwritten. Its project name and directory stay
    // empty, which does no harm because replaceModelData keeps those of its target.
    replaceModelData(*before, m);
    auto after = std::make_shared<const Model>(std::move(replacement));
    replaceModelData(m, *after);
    steps_.emplace_back(ReplaceModel{std::move(before), std::move(after)}, false);
}

// For a model the caller has already changed: only the two states are recorded, and `now` is left
// as it is.
void ModelChange::recordReplacement(Model before, const Model &now) {
    auto after = std::make_shared<Model>();
    replaceModelData(*after, now);
    steps_.emplace_back(
        ReplaceModel{std::make_shared<const Model>(std::move(before)), std::move(after)}, false);
}

void ModelChange::finish(Model &m) {
    // Comes first because the comparison below needs the fresh NArOpor.
    derive(m);
    // The count follows supports that changed; an edit of anything else leaves it as it stands.
    const bool supports = std::any_of(steps_.begin(), steps_.end(), [](const auto &step) {
        return std::holds_alternative<InsertDof>(step.first);
    });
    // derive() does not touch NOpor, so its change needs a step of its own for undo and redo.
    // Removed supports count here too, being stored as InsertDof steps. If a new support raises
    // NArOpor from 2 to 3, the step holds 2 and 3.
    if (supports && m.NOpor != m.NArOpor) {
        steps_.emplace_back(SetSupportCount{m.NOpor, m.NArOpor}, false);
        m.NOpor = m.NArOpor;
    }
}

EditResult applyEdit(Model &m, const EditOp &op) {
    return Editor(m).run(op);
}

} // namespace strovik
