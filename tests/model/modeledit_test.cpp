#include "model/modeledit.h"

#include "model/projectfile.h"
#include "model/projectwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace strovik {
namespace {

using K = EditOp::Kind;

std::string written(const Model &m) {
    return projectFileBytes(m, modelFormTexts(m)).bytes;
}

Model readExample(const std::string &name) {
    Model m;
    EXPECT_TRUE(ChtenieDat(m, std::string(STROVIK_SOURCE_DIR) + "/examples/" + name));
    return m;
}

EditOp op(K kind) {
    EditOp o;
    o.kind = kind;
    return o;
}
EditOp nodeOp(K kind, std::int64_t k, Real x = 0, Real y = 0) {
    EditOp o = op(kind);
    o.node = k;
    o.x = x;
    o.y = y;
    return o;
}
EditOp elementOp(K kind, std::int64_t e) {
    EditOp o = op(kind);
    o.element = e;
    return o;
}
EditOp bar(std::int64_t i, std::int64_t j, std::int64_t type = 1, std::int64_t stiffness = 1) {
    EditOp o = op(K::AddElement);
    o.i = i;
    o.j = j;
    o.type = type;
    o.stiffness = stiffness;
    return o;
}
EditOp support(std::int64_t k, bool x, bool y, bool rot, std::array<Real, 3> values = {}) {
    EditOp o = nodeOp(K::SetSupport, k);
    o.fixed = {x, y, rot};
    o.values = values;
    return o;
}

std::vector<ModelChange> applyAll(Model &m, const std::vector<EditOp> &ops) {
    std::vector<ModelChange> changes;
    for (const EditOp &o : ops) {
        EditResult r = applyEdit(m, o);
        EXPECT_TRUE(r.change) << editOpName(o.kind) << ": " << r.refusal;
        if (r.change)
            changes.push_back(std::move(*r.change));
    }
    return changes;
}

// rama.dat: nodes 1 (0; 0) and 4 (6; 0) held, 2 (0; 4) with Fx 5, 3 (6; 4) with Fy -20; elements
// 1-2 and 4-3 of type 1, 2-3 of type 3 with Qy -10; stiffness types 1 and 2.
struct Script {
    const char *name;
    std::vector<EditOp> ops;
};

class EveryScript : public testing::TestWithParam<Script> {};

// Undoing every operation gives back the file the model came from, byte for byte, and redoing
// them gives the edited file again; every step on the way keeps the arrays at their counts.
TEST_P(EveryScript, UndoneGivesTheFileBackAndRedoneTheEditedOne) {
    Model m = readExample("rama.dat");
    const std::string original = written(m);
    std::vector<ModelChange> changes = applyAll(m, GetParam().ops);
    const std::string edited = written(m);
    EXPECT_NE(edited, original);
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        it->undo(m);
    EXPECT_EQ(written(m), original);
    EXPECT_EQ(m.X.size(), m.NUzl);
    EXPECT_EQ(m.Nagr.size(), 3u * m.NUzl);
    EXPECT_EQ(m.NI.size(), m.NElem);
    EXPECT_EQ(m.NZ.size(), m.NPer);
    for (const ModelChange &c : changes)
        c.redo(m);
    EXPECT_EQ(written(m), edited);
    // The edited file reads back to the edited nodes and elements.
    Model back;
    ASSERT_TRUE(ChtenieDatFromBytes(back, edited));
    EXPECT_EQ(back.X, m.X);
    EXPECT_EQ(back.Nagr, m.Nagr);
    EXPECT_EQ(back.NI, m.NI);
    EXPECT_EQ(back.NZ, m.NZ);
}

INSTANTIATE_TEST_SUITE_P(
    Rama, EveryScript,
    testing::Values(Script{"addNode", {nodeOp(K::AddNode, 0, 7, 1)}},
                    Script{"moveNode", {nodeOp(K::MoveNode, 4, 7.5L, 0)}},
                    Script{"deleteNodeInTheMiddle", {nodeOp(K::DeleteNode, 2)}},
                    Script{"deleteLoadedNode", {nodeOp(K::DeleteNode, 3)}},
                    Script{"deleteSupportedNode", {nodeOp(K::DeleteNode, 1)}},
                    Script{"addElementNewStiffness", {bar(1, 3, 3, 5)}},
                    Script{"deleteElement", {elementOp(K::DeleteElement, 1)}},
                    Script{"setElement", {[] {
                               EditOp o = elementOp(K::SetElement, 2);
                               o.type = 2;
                               o.stiffness = 1;
                               return o;
                           }()}},
                    Script{"reverse", {elementOp(K::ReverseElement, 3)}},
                    Script{"splitEachType",
                           {elementOp(K::SplitElement, 1), elementOp(K::SplitElement, 2),
                            elementOp(K::SplitElement, 3)}},
                    Script{"setStiffness", {[] {
                               EditOp o = op(K::SetStiffness);
                               o.stiffness = 2;
                               o.A = 0.5L;
                               o.J = 0.25L;
                               o.E = 3e10L;
                               return o;
                           }()}},
                    Script{"supportsAddedAndRemoved",
                           {support(2, true, false, true, {0.01L, 0, 0.1L}),
                            support(1, false, false, false), support(4, false, true, false)}},
                    Script{"loads",
                           {[] {
                                EditOp o = nodeOp(K::SetNodalLoad, 2);
                                o.load = {1, -2, 3};
                                return o;
                            }(),
                            [] {
                                EditOp o = elementOp(K::SetDistributedLoad, 2);
                                o.qy = 0;
                                return o;
                            }(),
                            [] {
                                EditOp o = elementOp(K::SetDistributedLoad, 1);
                                o.qy = -4;
                                o.qx = 1;
                                return o;
                            }()}},
                    Script{"buildThenDeleteEverything",
                           {nodeOp(K::AddNode, 0, 9, 9), bar(5, 4, 2, 1), nodeOp(K::DeleteNode, 1),
                            nodeOp(K::DeleteNode, 1), nodeOp(K::DeleteNode, 1),
                            nodeOp(K::DeleteNode, 1)}}),
    [](const testing::TestParamInfo<Script> &info) { return std::string(info.param.name); });

// Deleting a node renumbers what follows in every reference: element ends, support codes, and
// the loads go with their nodes.
TEST(ModelEdit, DeletingANodeRenumbersTheElementsSupportsAndLoads) {
    Model m = readExample("rama.dat");
    EditOp load = elementOp(K::SetDistributedLoad, 3);
    load.qy = -7;
    applyAll(m, {load, support(2, false, false, true), nodeOp(K::DeleteNode, 2)});
    // 1-2 and 2-3 went with node 2; 4-3 is now element 1, from 3 to 2, with its load.
    EXPECT_EQ(m.NUzl, 3);
    EXPECT_EQ(m.NI, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(m.NJ, (std::vector<std::int32_t>{2}));
    ASSERT_EQ(m.NRaspr, 1);
    EXPECT_EQ(m.Rasp[0].NomElem, 1);
    EXPECT_EQ(m.Rasp[0].Qy, -7);
    EXPECT_EQ(m.Nagr[3 * 1 + 1], -20); // the former node 3's force, now node 2's
    EXPECT_EQ(m.Nagr[3 * 0], 0);
    // Node 1's X, Y and rotation; node 2's rotation went with it; node 4's X and Y are node 3's.
    EXPECT_EQ(m.NZ, (std::vector<std::int32_t>{1, 2, 3, 7, 8}));
    EXPECT_EQ(m.NOpor, 2);
    EXPECT_EQ(m.Dlina[0], elementLength(m, 2, 1));
}

// A bar split in two keeps its hinges where they were and its loads acting as they did.
TEST(ModelEdit, SplittingKeepsTheHingesAndTheLoads) {
    struct Case {
        std::uint8_t type;
        std::int32_t firstI, firstJ, firstType, secondType;
        Real firstQy;
    };
    for (const Case c :
         {Case{1, 1, 3, 1, 1, -10}, Case{2, 1, 3, 1, 2, -10}, Case{3, 3, 1, 2, 2, 10}}) {
        Model m;
        applyAll(m, {nodeOp(K::AddNode, 0, 0, 0), nodeOp(K::AddNode, 0, 4, 2), bar(1, 2, c.type),
                     [] {
                         EditOp o = elementOp(K::SetDistributedLoad, 1);
                         o.qy = -10;
                         return o;
                     }(),
                     elementOp(K::SplitElement, 1)});
        SCOPED_TRACE(int(c.type));
        ASSERT_EQ(m.NUzl, 3);
        EXPECT_EQ(m.X[2], 2);
        EXPECT_EQ(m.Y[2], 1);
        ASSERT_EQ(m.NElem, 2);
        EXPECT_EQ(m.NI[0], c.firstI);
        EXPECT_EQ(m.NJ[0], c.firstJ);
        EXPECT_EQ(m.TipElem[0], c.firstType);
        EXPECT_EQ(m.Qy[0], c.firstQy);
        EXPECT_EQ(m.NI[1], 3);
        EXPECT_EQ(m.NJ[1], 2);
        EXPECT_EQ(m.TipElem[1], c.secondType);
        EXPECT_EQ(m.Qy[1], -10);
        EXPECT_EQ(m.Dlina[0] + m.Dlina[1], elementLength(m, 0, 1));
    }
}

// A refused operation says why and changes nothing.
TEST(ModelEdit, RefusalsNameTheReasonAndChangeNothing) {
    struct Case {
        EditOp op;
        const char *says;
    };
    EditOp badType = bar(1, 5, 4);
    EditOp badStiffness = op(K::SetStiffness);
    badStiffness.stiffness = 1;
    badStiffness.A = 0;
    badStiffness.J = badStiffness.E = 1;
    EditOp infinite = nodeOp(K::AddNode, 0, std::numeric_limits<Real>::infinity(), 0);
    const Case cases[] = {
        {nodeOp(K::MoveNode, 6, 1, 1), "узла 6 нет"},
        {nodeOp(K::DeleteNode, 0), "узла 0 нет"},
        {bar(2, 2), "с самим собой"},
        {bar(1, 9), "узла 9 нет"},
        {bar(2, 1), "уже соединяет элемент 1"},
        {badType, "тип элемента должен быть от 1 до 3"},
        {nodeOp(K::AddNode, 0, 6, 4), "уже стоит узел 3"},
        {nodeOp(K::MoveNode, 4, 0, 0), "уже стоит узел 1"},
        {infinite, "конечными"},
        {elementOp(K::SplitElement, 4), "элемента 4 нет"},
        {badStiffness, "площадь A"},
        {support(7, true, true, true), "узла 7 нет"},
    };
    Model m = readExample("rama.dat");
    const std::string original = written(m);
    for (const Case &c : cases) {
        const EditResult r = applyEdit(m, c.op);
        EXPECT_FALSE(r.change) << c.says;
        EXPECT_NE(r.refusal.find(c.says), std::string::npos) << r.refusal;
        EXPECT_EQ(written(m), original) << c.says;
    }
}

// Reversing swaps the ends and turns the loads with the element; a new stiffness type that the
// table lacks is given the values 1, 1, 1 and counted.
TEST(ModelEdit, ReverseAndNewStiffnessType) {
    Model m = readExample("rama.dat");
    applyAll(m, {elementOp(K::ReverseElement, 2), bar(1, 4, 1, 4)});
    EXPECT_EQ(m.NI[1], 3);
    EXPECT_EQ(m.NJ[1], 2);
    EXPECT_EQ(m.Qy[1], 10);
    EXPECT_EQ(m.Qx[1], 0);
    EXPECT_FALSE(std::signbit(m.Qx[1]));
    EXPECT_EQ(m.NJestk, 4);
    ASSERT_EQ(m.arJestk.size(), 4u);
    EXPECT_EQ(m.arJestk[3].A, 1);
    EXPECT_EQ(m.arJestk[1].A, 0.012L); // what the file gave type 2 stays
    ASSERT_EQ(m.ElemJestk.size(), 4u);
    EXPECT_EQ(m.ElemJestk[3].E, 1);
}

} // namespace
} // namespace strovik

namespace strovik {
namespace {

// The support node count a file gave follows the supports once they change, and only then.
TEST(ModelEdit, TheSupportCountFollowsChangedSupportsOnly) {
    Model m = readExample("rama.dat");
    m.NOpor = 7;
    applyAll(m, {nodeOp(EditOp::Kind::MoveNode, 2, 1, 4)});
    EXPECT_EQ(m.NOpor, 7);
    std::vector<ModelChange> changes = applyAll(m, {support(2, true, false, false)});
    EXPECT_EQ(m.NOpor, 3);
    changes.back().undo(m);
    EXPECT_EQ(m.NOpor, 7);
}

} // namespace
} // namespace strovik
