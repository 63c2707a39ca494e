/*
 * Pins down how the derived parts of a model are built from its raw lists: stiffness table,
 * support records, glyph codes, free-node flags, load list, diagram factor and bounding box. Small
 * helpers fill a Model by hand, a derivation runs on it, and the result is compared together with
 * the count kept beside it. The support tests share one idea, a displacement code that names both
 * a node and a direction. Stale counts and records are often planted first, so a derivation that
 * merely adds to old results fails. Resetting, and models whose counts exceed their arrays, are
 * exercised too.
 */
#include "model/model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace strovik {
namespace {

// A model with nodes at the given coordinates and no loads.
Model modelWithNodes(const std::vector<std::pair<Real, Real>> &nodes) {
    Model m;
    m.NUzl = Count(nodes.size());
    for (const auto &[x, y] : nodes) {
        m.X.push_back(x);
        m.Y.push_back(y);
    }
    // Three load values belong to each node, so two nodes need six zeros. The node count, the
    // coordinates and this array have to agree.
    m.Nagr.assign(3 * nodes.size(), 0);
    return m;
}

// Codes and values are paired by index, while NPer is taken from the codes alone, so both lists
// must have the same length. Code 3k - 2 is X of node k, 3k - 1 is Y and 3k the rotation; code 5
// is therefore Y of node 2.
void setPrescribed(Model &m, const std::vector<std::int32_t> &codes,
                   const std::vector<Real> &values) {
    m.NPer = Count(codes.size());
    m.NZ = codes;
    m.PER = values;
}

// Elements whose only data of interest are their stiffness types and loads.
void setElements(Model &m, const std::vector<std::int32_t> &types, const std::vector<Real> &qx,
                 const std::vector<Real> &qy) {
    const std::size_t n = types.size();
    m.NElem = Count(n);
    // Every element runs from node 1 to node 1 with length 0, which is enough where only types and
    // loads are looked at. The lists qx and qy need one entry per type.
    m.NI.assign(n, 1);
    m.NJ.assign(n, 1);
    m.TipElem.assign(n, 1);
    m.TipJestk = types;
    m.Dlina.assign(n, 0);
    m.Qx = qx;
    m.Qy = qy;
}

// For the largest code, code + 2 leaves the 32-bit range, so the node has to be worked out in 64
// bits. Direction 1 is X, 2 is Y and 0 the rotation; a negative direction names no component.
struct DofCase {
    std::int32_t code;
    std::int64_t node;
    std::int32_t direction;
};

TEST(DegreeOfFreedomCode, DecodesNodeAndDirectionTruncatingTowardZero) {
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const std::int32_t least = std::numeric_limits<std::int32_t>::min();
    // The node is (code + 2) / 3 and the direction code % 3, both cut toward zero. Code 8 gives 10
    // / 3 = 3 and remainder 2; code -4 gives -2 / 3 = 0 and remainder -1. Division that rounds
    // down would put code -4 at node -1.
    const std::vector<DofCase> cases = {
        {1, 1, 1},
        {2, 1, 2},
        {3, 1, 0},
        {4, 2, 1},
        {8, 3, 2},
        {9, 3, 0},
        {0, 0, 0},
        {-1, 0, -1},
        {-3, 0, 0},
        {-4, 0, -1},
        {-6, -1, 0},
        // (2^31 - 1 + 2) / 3 = 715827883; 2^31 - 1 = 3 * 715827882 + 1.
        {most, 715827883, 1},
        // (-2^31 + 2) / 3 = -715827882 exactly; -2^31 = -(3 * 715827882 + 2).
        {least, -715827882, -2},
    };
    for (const DofCase &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(dofNode(c.code), c.node);
        EXPECT_EQ(dofDirection(c.code), c.direction);
    }
}

TEST(Sbros, EmptiesArraysAndCountsButKeepsTheRest) {
    Model m = modelWithNodes({{0, 0}, {3, 4}});
    setElements(m, {1}, {0}, {2});
    setPrescribed(m, {1, 2}, {0, 0});
    m.SvobUzel = {0, 1};
    m.arJestk = {ZapJestk{1, 1, 1, 1}};
    m.arOpor = {ZapOpor{1, 0, 0, kNotPrescribed}};
    m.NArOpor = 1;
    m.Rasp = {ZapRaspr{1, 0, 2}};
    m.NJestk = 1;
    m.NOpor = 1;
    m.NRaspr = 1;
    // These limits are not the ones the nodes (0, 0) and (3, 4) would give, so recomputing them
    // during the reset would show as well as clearing them.
    m.Xmin = -1;
    m.Xmax = 5;
    m.Ymin = -2;
    m.Ymax = 6;
    m.Proekt = "rama.dat";
    m.ProgDir = "/opt/strovik";
    int freed = 0;

    // The callback has to run exactly once per reset; freed counts its calls.
    Sbros(m, [&] { ++freed; });

    EXPECT_EQ(freed, 1);
    EXPECT_EQ(m.NElem, 0);
    EXPECT_EQ(m.NUzl, 0);
    EXPECT_EQ(m.NJestk, 0);
    EXPECT_EQ(m.NOpor, 0);
    EXPECT_EQ(m.NRaspr, 0);
    EXPECT_EQ(m.NPer, 0);
    EXPECT_TRUE(m.X.empty() && m.Y.empty() && m.Nagr.empty() && m.SvobUzel.empty());
    EXPECT_TRUE(m.NI.empty() && m.NJ.empty() && m.TipElem.empty() && m.TipJestk.empty());
    EXPECT_TRUE(m.Dlina.empty() && m.Qx.empty() && m.Qy.empty());
    EXPECT_TRUE(m.arJestk.empty() && m.arOpor.empty() && m.Rasp.empty());
    EXPECT_TRUE(m.NZ.empty() && m.PER.empty());
    // NArOpor is left behind on purpose: whoever walks arOpor tests it for emptiness first.
    EXPECT_EQ(m.NArOpor, 1);
    EXPECT_EQ(m.Xmin, -1);
    EXPECT_EQ(m.Xmax, 5);
    EXPECT_EQ(m.Ymin, -2);
    EXPECT_EQ(m.Ymax, 6);
    EXPECT_EQ(m.Proekt, "rama.dat");
    EXPECT_EQ(m.ProgDir, "/opt/strovik");
}

TEST(Sbros, OnAnEmptyModelLeavesItEmpty) {
    Model m;
    int freed = 0;
    // The callback runs even when there is nothing to clear. The next call passes none, so freed
    // stays at 1.
    Sbros(m, [&] { ++freed; });
    Sbros(m); // no glyph layers at all
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(m.NUzl, 0);
    EXPECT_EQ(m.NElem, 0);
    EXPECT_TRUE(m.X.empty() && m.NI.empty() && m.arJestk.empty());
}

struct JestkCase {
    std::string name;
    std::vector<std::int32_t> types;
    std::vector<std::int32_t> expectedNomer; // Nomer of each record; the length is NJestk
};

TEST(PostrJestk, OneRecordPerTypeNumberUpToTheHighest) {
    // Types 3, 1, 3 have 3 as their highest number, so three slots result: 1 is used, 2 is a gap
    // with Nomer 0, and 3 appears once although two elements use it.
    const std::vector<JestkCase> cases = {
        {"types 3, 1, 3", {3, 1, 3}, {1, 0, 3}},
        {"no elements", {}, {}},
        {"one type", {1, 1}, {1}},
        {"gap below the highest", {4}, {0, 0, 0, 4}},
        // Numbers below 1 and above what a 16-bit count holds are skipped, not indexed.
        {"zero and negative skipped", {0, -5, 2}, {0, 2}},
        {"too large skipped", {70000, 2147483647, 1}, {1}},
        {"only out-of-range types", {0, -1, 65536}, {}},
    };
    for (const JestkCase &c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        setElements(m, c.types, std::vector<Real>(c.types.size()),
                    std::vector<Real>(c.types.size()));
        m.NJestk = 9; // the value from the file, to be replaced
        // This old record and the count of 9 must vanish even when no element has a usable type;
        // the result is then an empty table and a count of 0.
        m.arJestk = {ZapJestk{7, 2, 3, 4}};

        PostrJestk(m);

        EXPECT_EQ(m.NJestk, c.expectedNomer.size());
        ASSERT_EQ(m.arJestk.size(), c.expectedNomer.size());
        for (std::size_t i = 0; i < c.expectedNomer.size(); ++i) {
            SCOPED_TRACE(i);
            const ZapJestk &r = m.arJestk[i];
            EXPECT_EQ(r.Nomer, c.expectedNomer[i]);
            // A used slot gets 1 for A, J and E, while a gap stays zero throughout. The table
            // check relies on that zero area to notice a gap.
            const Real v = c.expectedNomer[i] == 0 ? 0.0L : 1.0L;
            EXPECT_EQ(r.A, v);
            EXPECT_EQ(r.J, v);
            EXPECT_EQ(r.E, v);
        }
    }
}

TEST(PostrJestk, HighestPossibleTypeNumberIsCounted) {
    Model m;
    // 65535 is the most a 16-bit count can hold, so one element is enough to stretch the table to
    // its full length, with the last slot used and the first left as a gap.
    setElements(m, {65535}, {0}, {0});
    PostrJestk(m);
    EXPECT_EQ(m.NJestk, 65535);
    ASSERT_EQ(m.arJestk.size(), 65535u);
    EXPECT_EQ(m.arJestk.back().Nomer, 65535);
    EXPECT_EQ(m.arJestk.front().Nomer, 0);
}

// The last three fields are the expected results of three derivations from the same codes: one
// record per distinct node with a valid direction, one glyph code per displacement code, and one
// flag per node of the model.
struct SupportCase {
    std::string name;
    std::int32_t nodes;
    std::vector<std::int32_t> codes;
    std::vector<Real> values;
    std::vector<ZapOpor> records;
    std::vector<std::int32_t> kodOpor;
    std::vector<std::uint8_t> free;
};

TEST(SupportDerivations, RecordsGlyphCodesAndFreeFlagsFollowTheCodes) {
    const Real N = kNotPrescribed;
    // With k the node, the glyph code is 5k - 4 for X, 5k - 3 for Y and 5k for the rotation: codes
    // 4, 5, 6 belong to node 2 and give 6, 7, 10. A node stops being free once X or Y is
    // prescribed; a rotation alone leaves its flag at 1.
    const std::vector<SupportCase> cases = {
        {"node 2 fully prescribed",
         3,
         {4, 5, 6},
         {0.0L, 0.01L, 0.0L},
         {{2, 0.0L, 0.01L, 0.0L}},
         {6, 7, 10},
         {1, 0, 1}},
        {"rotation only keeps the node free", 2, {3}, {0.5L}, {{1, N, N, 0.5L}}, {5}, {1, 1}},
        {"records in order of first appearance",
         3,
         {7, 1, 8},
         {0.1L, 0.2L, 0.3L},
         {{3, 0.1L, 0.3L, N}, {1, 0.2L, N, N}},
         {11, 1, 12},
         {0, 1, 0}},
        {"later entry for the same component wins",
         1,
         {2, 2},
         {0.1L, 0.2L},
         {{1, N, 0.2L, N}},
         {2, 2},
         {0}},
        {"no prescribed displacement", 2, {}, {}, {}, {}, {1, 1}},
        // Codes outside the model: records and glyph codes are derived as for any code, the
        // free flags only for nodes that exist. Code 0 is node 0 rotation; -4 has direction -1
        // and sets nothing; 3 * NUzl + 1 is the X displacement of node NUzl + 1.
        {"codes outside the model",
         2,
         {0, -4, 7, 2147483647},
         {1.0L, 2.0L, 3.0L, 4.0L},
         {{0, N, N, 1.0L}, {3, 3.0L, N, N}, {715827883, 4.0L, N, N}},
         // 5 * 0 = 0; untouched; 5 * 3 - 4 = 11; 5 * 715827883 - 4 = 3579139411, whose low 32
         // bits read as 3579139411 - 2^32 = -715827885.
         {0, 0, 11, -715827885},
         {1, 1}},
        // -2147483646 = -3 * 715827882: node (c + 2) / 3 = -715827881, rotation, glyph code
        // 5 * -715827881 = -3579139405, low 32 bits 715827891.
        {"most negative rotation code",
         1,
         {-2147483646},
         {0},
         {{-715827881, N, N, 0}},
         {715827891},
         {1}},
    };
    for (const SupportCase &c : cases) {
        SCOPED_TRACE(c.name);
        // All nodes lie at (0, 0), since only their number matters here.
        Model m = modelWithNodes(std::vector<std::pair<Real, Real>>(std::size_t(c.nodes)));
        setPrescribed(m, c.codes, c.values);
        m.NArOpor = 5;

        PostrOpor(m);
        // Starting empty makes a skipped code visible as 0 once the array has grown to NPer
        // entries.
        std::vector<std::int32_t> kodOpor;
        PostrKodOpor(m, kodOpor);
        PostrSvobUzel(m);

        EXPECT_EQ(m.NArOpor, c.records.size());
        ASSERT_EQ(m.arOpor.size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(m.arOpor[i].Uzel, c.records[i].Uzel);
            // Components without an entry are compared with kNotPrescribed directly, so that
            // marker must equal itself; NaN would fail here.
            EXPECT_EQ(m.arOpor[i].PerX, c.records[i].PerX);
            EXPECT_EQ(m.arOpor[i].PerY, c.records[i].PerY);
            EXPECT_EQ(m.arOpor[i].PerUgol, c.records[i].PerUgol);
        }
        EXPECT_EQ(kodOpor, c.kodOpor);
        EXPECT_EQ(m.SvobUzel, c.free);
    }
}

TEST(PostrKodOpor, NegativeDirectionKeepsTheOldGlyphCode) {
    Model m = modelWithNodes({{0, 0}});
    setPrescribed(m, {-1, 1}, {0, 0});
    // Code -1 has direction -1, so its slot is passed over and keeps 42, while code 1 gives 5 * 1
    // - 4 = 1. The array already has NPer entries, and resizing must not wipe them.
    std::vector<std::int32_t> kodOpor = {42, 42};
    PostrKodOpor(m, kodOpor);
    EXPECT_EQ(kodOpor, (std::vector<std::int32_t>{42, 1}));
}

TEST(PostrOpor, RebuildsFromScratchAfterSupportsWereRemoved) {
    Model m = modelWithNodes({{0, 0}, {1, 0}});
    setPrescribed(m, {1, 4}, {0, 0});
    PostrOpor(m);
    ASSERT_EQ(m.NArOpor, 2);

    // With no codes left, the two records from the first call must go, or the removed supports
    // would still be listed.
    setPrescribed(m, {}, {});
    PostrOpor(m);
    EXPECT_EQ(m.NArOpor, 0);
    EXPECT_TRUE(m.arOpor.empty());
}

TEST(PostrRaspAndKoefEpur, LoadListAndDiagramFactor) {
    Model m;
    setElements(m, {1, 1, 1}, {1, 0, 0}, {0, -4, 2.5L});
    m.NRaspr = 7;

    PostrRasp(m);
    Real maxQy = 0, koefEpur = 0;
    PostrKoefEpur(m, 70, maxQy, koefEpur);

    ASSERT_EQ(m.Rasp.size(), 3u);
    EXPECT_EQ(m.NRaspr, 3);
    // A record is made when either load is nonzero, and NomElem counts from 1. Element 1 is listed
    // for its Qx alone.
    const std::vector<ZapRaspr> expected = {{1, 1, 0}, {2, 0, -4}, {3, 0, 2.5L}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.Rasp[i].NomElem, expected[i].NomElem);
        EXPECT_EQ(m.Rasp[i].Qx, expected[i].Qx);
        EXPECT_EQ(m.Rasp[i].Qy, expected[i].Qy);
    }
    EXPECT_EQ(maxQy, 4);
    // The largest Qy by absolute value is 4, from the load -4, and 70 / 4 = 17.5.
    EXPECT_EQ(koefEpur, 17.5L);
}

TEST(PostrRaspAndKoefEpur, OnlyLongitudinalOrNoLoadsGiveFactorOne) {
    struct Case {
        std::string name;
        std::vector<Real> qx, qy;
        std::size_t records;
    };
    const std::vector<Case> cases = {
        {"no elements", {}, {}, 0},
        {"unloaded elements", {0, 0}, {0, 0}, 0},
        {"longitudinal load only", {3, 0}, {0, 0}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        setElements(m, std::vector<std::int32_t>(c.qx.size(), 1), c.qx, c.qy);
        // Both outputs start with leftovers that must be overwritten. Without any Qy the maximum
        // is 0, and the factor becomes 1 instead of a division by zero.
        Real maxQy = 3, koefEpur = 5;
        PostrRasp(m);
        PostrKoefEpur(m, 70, maxQy, koefEpur);
        EXPECT_EQ(m.Rasp.size(), c.records);
        EXPECT_EQ(m.NRaspr, c.records);
        EXPECT_EQ(maxQy, 0);
        EXPECT_EQ(koefEpur, 1);
    }
}

TEST(PostrGabarit, BoundingBoxOfTheNodes) {
    struct Case {
        std::string name;
        std::vector<std::pair<Real, Real>> nodes;
        Real xmin, xmax, ymin, ymax;
    };
    // A scan that started from 0 instead of the first node would fail here: the single node would
    // get a Ymax of 0 rather than -1, and the last case an Xmin of 0 rather than 1.
    const std::vector<Case> cases = {
        {"single node", {{2.5L, -1}}, 2.5L, 2.5L, -1, -1},
        {"frame", {{0, 0}, {0, 3}, {4, 3}, {-1, 0.5L}}, -1, 4, 0, 3},
        {"extremes on the first node", {{9, -9}, {1, 1}}, 1, 9, -9, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Model m = modelWithNodes(c.nodes);
        ASSERT_TRUE(PostrGabarit(m));
        EXPECT_EQ(m.Xmin, c.xmin);
        EXPECT_EQ(m.Xmax, c.xmax);
        EXPECT_EQ(m.Ymin, c.ymin);
        EXPECT_EQ(m.Ymax, c.ymax);
    }
}

TEST(PostrGabarit, FailsWithoutNodesAndChangesNothing) {
    Model noNodes;
    noNodes.Xmin = 1;
    noNodes.Xmax = 2;
    noNodes.Ymin = 3;
    noNodes.Ymax = 4;
    EXPECT_FALSE(PostrGabarit(noNodes));
    EXPECT_EQ(noNodes.Xmin, 1);
    EXPECT_EQ(noNodes.Xmax, 2);
    EXPECT_EQ(noNodes.Ymin, 3);
    EXPECT_EQ(noNodes.Ymax, 4);

    Model countWithoutArrays; // a count that ran ahead of its arrays
    // The count says three nodes but no coordinate exists, so there is nothing to start a box from
    // and the result is the same as for no nodes.
    countWithoutArrays.NUzl = 3;
    EXPECT_FALSE(PostrGabarit(countWithoutArrays));
}

TEST(Derivations, CountsAheadOfTheirArraysAreNotFollowedPastTheEnd) {
    // A model made inconsistent by hand; each derivation must stay inside the arrays.
    Model m;
    m.NUzl = 5;
    m.NElem = 4;
    m.NPer = 3;
    m.X = {0};
    m.Y = {0};
    m.TipJestk = {1};
    m.Qx = {1};
    m.Qy = {2};
    m.NZ = {1};
    m.PER = {0};

    PostrJestk(m);
    PostrOpor(m);
    PostrRasp(m);
    std::vector<std::int32_t> kodOpor;
    PostrKodOpor(m, kodOpor);
    PostrSvobUzel(m);
    // One coordinate pair is present, and that is enough for a box despite NUzl being 5.
    EXPECT_TRUE(PostrGabarit(m));
    Real maxQy = 0, koefEpur = 0;
    PostrKoefEpur(m, 70, maxQy, koefEpur);

    EXPECT_EQ(m.NJestk, 1);
    EXPECT_EQ(m.NArOpor, 1);
    EXPECT_EQ(m.NRaspr, 1);
    // Results sized by a count keep that size: three glyph codes for NPer = 3, with 0 where no
    // code was listed, and five flags for NUzl = 5, of which only node 1 is held.
    EXPECT_EQ(kodOpor, (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_EQ(m.SvobUzel, (std::vector<std::uint8_t>{0, 1, 1, 1, 1}));
    // The single load counts, so the factor is 70 / 2 = 35.
    EXPECT_EQ(koefEpur, 35);
}

} // namespace
} // namespace strovik
