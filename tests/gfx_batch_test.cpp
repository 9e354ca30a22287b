// The batched display-list planner, checked by replaying every list it
// plans through the buffer of its microcode, and the replay itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/batch.h"
#include "gfx/microcode.h"
#include "gfx/replay.h"
#include "gfx_commands.h"

namespace vorla {
namespace {

// Plans meshes into display lists, runs each list through the replay and compares the triangles
// drawn with those worked out straight from the corners. Both sides become sorted triples of
// source vertices, so the planner may reorder faces but not lose, repeat or turn one. One list
// object serves many plans in a row, so anything left from an earlier plan would show. Since these
// checks rest on the replay, the last tests feed it hand-written lists, good and broken, whose
// outcome is known beforehand.
struct Mesh {
    std::string name;
    uint32_t vertexCount = 0;
    std::vector<uint32_t> corners;  // three a face
};

// A grid of (n+1) x (n+1) vertices, two faces a cell, cut to `faces` faces.
Mesh grid(uint32_t n, uint32_t faces) {
    Mesh m{"grid", (n + 1) * (n + 1), {}};
    for (uint32_t y = 0; y < n; ++y) {
        for (uint32_t x = 0; x < n; ++x) {
            // Vertices are numbered row by row, so j lies one row below i: with n = 2, cell (1, 1)
            // has i = 4 and j = 7 and gives the faces 4 5 7 and 5 8 7.
            const uint32_t i = y * (n + 1) + x, j = i + n + 1;
            m.corners.insert(m.corners.end(), {i, i + 1, j, i + 1, j + 1, j});
        }
    }
    // The minimum keeps resize from growing the list, which would add faces made of corner 0.
    m.corners.resize(std::min<std::size_t>(m.corners.size(), std::size_t(faces) * 3));
    return m;
}

// Each corner is picked on its own, so a face may repeat a vertex. `vertices` must be at least 1:
// with 0 the upper bound wraps to the largest uint32_t.
Mesh randomMesh(uint32_t vertices, uint32_t faces, uint32_t seed) {
    Mesh m{"random " + std::to_string(seed), vertices, {}};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<uint32_t> pick(0, vertices - 1);
    for (uint32_t i = 0; i < faces * 3; ++i) m.corners.push_back(pick(rng));
    return m;
}

// The order matters: KeepsTheVerticesLaterFacesStillUse takes the strip of 32 by its index, 1.
std::vector<Mesh> meshes() {
    std::vector<Mesh> out;
    // Exactly a buffer's worth of vertices: 16 and 32 (strips of 2 x 8 and 2 x 16).
    for (uint32_t n : {8u, 16u}) {
        Mesh m{"strip of " + std::to_string(2 * n), 2 * n, {}};
        for (uint32_t i = 0; i + 1 < n; ++i) m.corners.insert(m.corners.end(), {i, i + 1, n + i, i + 1, n + i + 1, n + i});
        out.push_back(m);
    }
    Mesh fan{"fan of 100", 102, {}};
    for (uint32_t i = 1; i <= 100; ++i) fan.corners.insert(fan.corners.end(), {0, i, i + 1});
    out.push_back(fan);
    // No two faces share a vertex, so no loaded vertex helps a later face: a buffer of 16 holds
    // five such faces with one slot to spare.
    Mesh disjoint{"disjoint", 3 * 41, {}};
    for (uint32_t i = 0; i < 3 * 41; ++i) disjoint.corners.push_back(i);
    out.push_back(disjoint);
    out.push_back({"repeated corners", 4, {0, 0, 1, 1, 2, 2, 3, 3, 3, 0, 1, 2}});
    out.push_back({"one face", 3, {2, 1, 0}});
    out.push_back(grid(23, 1024));
    for (uint32_t seed = 1; seed <= 4; ++seed) out.push_back(randomMesh(40 * seed, 300, seed));
    out.push_back(randomMesh(65535, 2000, 9));
    // 65,535 faces: a grid of 64,800 and random faces over it.
    Mesh large = grid(180, 64800);
    std::mt19937 rng(5);
    std::uniform_int_distribution<uint32_t> pick(0, large.vertexCount - 1);
    while (large.corners.size() < 65535u * 3) large.corners.push_back(pick(rng));
    large.name = "65535 faces";
    out.push_back(large);
    return out;
}

using Triple = std::array<uint32_t, 3>;

// Drops faces with a corner outside the table and swaps the first and third corner when mirrored,
// so 0 1 2 becomes 2 1 0. Triples are not rotated to a common first corner: a plan that drew 1 2 0
// for 0 1 2 would fail although its winding is the same.
std::vector<Triple> expectedTriangles(const Mesh& m, bool mirrored) {
    std::vector<Triple> out;
    for (std::size_t f = 0; f + 2 < m.corners.size(); f += 3) {
        const uint32_t* c = &m.corners[f];
        if (c[0] >= m.vertexCount || c[1] >= m.vertexCount || c[2] >= m.vertexCount) continue;
        out.push_back(mirrored ? Triple{c[2], c[1], c[0]} : Triple{c[0], c[1], c[2]});
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Triple> drawnTriangles(const ReplayResult& r) {
    std::vector<Triple> out;
    for (std::size_t i = 0; i + 2 < r.triangles.size(); i += 3) out.push_back({r.triangles[i], r.triangles[i + 1], r.triangles[i + 2]});
    std::sort(out.begin(), out.end());
    return out;
}

struct Profile {
    const char* name;
    BufferRules rules;
};
const BufferRules kF3dRules = microcodeRules(Microcode::f3d);
const BufferRules kF3dexRules = microcodeRules(Microcode::f3dex);
const Profile kProfiles[] = {{"f3d", kF3dRules}, {"f3dex", kF3dexRules}};

// Plans `m` and replays the list: every face once with its winding, no
// fault, and only the commands the microcode has.
void checkPlan(const Mesh& m, const Profile& profile, bool mirrored, ObjectList& list) {
    SCOPED_TRACE(m.name + " with " + profile.name + (mirrored ? ", mirrored" : ""));
    ASSERT_TRUE(planBatchedList(m.corners.data(), uint32_t(m.corners.size() / 3), m.vertexCount, profile.rules, mirrored, list));
    ReplayResult replay;
    ASSERT_TRUE(replayList(list, uint32_t(list.entryVertex.size()), profile.rules.bufferSize, replay)) << replay.fault;
    EXPECT_EQ(drawnTriangles(replay), expectedTriangles(m, mirrored));
    for (uint32_t v : list.entryVertex) ASSERT_LT(v, m.vertexCount);
    for (const GfxCommand& c : list.commands) {
        if (!profile.rules.twoTriangles) {
            ASSERT_NE(c.op, GfxOp::triangle2);
        }
    }
}

TEST(BatchedList, DrawsEveryFaceOnceWithItsWindingThroughTheBuffer) {
    ObjectList list;
    for (const Mesh& m : meshes()) {
        for (const Profile& profile : kProfiles) {
            for (bool mirrored : {false, true}) checkPlan(m, profile, mirrored, list);
        }
    }
}

TEST(BatchedList, PairsFacesOnlyWhereTheMicrocodeDrawsPairs) {
    const Mesh m = grid(10, 200);
    ObjectList list;
    ASSERT_TRUE(planBatchedList(m.corners.data(), 200, m.vertexCount, kF3dexRules, false, list));
    std::size_t pairs = 0, singles = 0;
    for (const GfxCommand& c : list.commands) {
        pairs += c.op == GfxOp::triangle2;
        singles += c.op == GfxOp::triangle1;
    }
    EXPECT_EQ(2 * pairs + singles, 200u);
    EXPECT_LE(singles, 1u);  // batches of even size leave at most the last face alone
}

TEST(BatchedList, KeepsTheVerticesLaterFacesStillUse) {
    // Every face of a fan uses vertex 0: it is loaded once and kept, and no
    // vertex is moved twice while the fan's vertices all fit.
    Mesh fan{"fan", 102, {}};
    for (uint32_t i = 1; i <= 100; ++i) fan.corners.insert(fan.corners.end(), {0, i, i + 1});
    ObjectList list;
    for (const Profile& profile : kProfiles) {
        SCOPED_TRACE(profile.name);
        ASSERT_TRUE(planBatchedList(fan.corners.data(), 100, fan.vertexCount, profile.rules, false, list));
        EXPECT_EQ(std::count(list.entryVertex.begin(), list.entryVertex.end(), 0u), 1);
    }
    const Mesh strip = meshes()[1];  // 32 vertices
    ASSERT_TRUE(planBatchedList(strip.corners.data(), uint32_t(strip.corners.size() / 3), 32, kF3dexRules, false, list));
    EXPECT_EQ(list.entryVertex.size(), 32u);
    EXPECT_EQ(std::count_if(list.commands.begin(), list.commands.end(),
                            [](const GfxCommand& c) { return c.op == GfxOp::vertexLoad; }),
              1);
}

TEST(BatchedList, LeavesOutFacesPastTheVertexTableAndEndsAnEmptyList) {
    // Corners at or past the vertex count are a caller's error: such faces are skipped.
    const Mesh bad{"corner past the table", 4, {0, 1, 2, 1, 4, 2, 3, 2, 1, 9, 9, 9}};
    ObjectList list;
    for (const Profile& profile : kProfiles) checkPlan(bad, profile, false, list);

    for (const Mesh& empty : {Mesh{"no faces", 8, {}}, Mesh{"no vertices", 0, {0, 1, 2}}}) {
        SCOPED_TRACE(empty.name);
        list.entryVertex.assign(5, 1);
        ASSERT_TRUE(planBatchedList(empty.corners.data(), uint32_t(empty.corners.size() / 3), empty.vertexCount, kF3dexRules, false, list));
        ASSERT_EQ(list.commands.size(), 1u);
        EXPECT_EQ(list.commands[0].op, GfxOp::end);
        EXPECT_TRUE(list.entryVertex.empty());
    }
}

TEST(BatchedList, AReusedListIsPlannedAsAFreshOne) {
    const Mesh a = randomMesh(50, 200, 3), b = grid(6, 72);
    ObjectList reused, fresh;
    ASSERT_TRUE(planBatchedList(a.corners.data(), 200, a.vertexCount, kF3dRules, false, reused));
    ASSERT_TRUE(planBatchedList(b.corners.data(), 72, b.vertexCount, kF3dRules, true, reused));
    ASSERT_TRUE(planBatchedList(b.corners.data(), 72, b.vertexCount, kF3dRules, true, fresh));
    EXPECT_EQ(reused.entryVertex, fresh.entryVertex);
    ASSERT_EQ(reused.commands.size(), fresh.commands.size());
    for (std::size_t i = 0; i < fresh.commands.size(); ++i) {
        EXPECT_EQ(reused.commands[i].op, fresh.commands[i].op);
        EXPECT_EQ(0, std::memcmp(reused.commands[i].slots, fresh.commands[i].slots, 6));
    }
}

// A buffer too small for one triangle or larger than the planner's arrays
// is refused, not planned for a buffer of another size; the replay refuses
// the same sizes, so a list planned for one can never pass as another's.
TEST(BatchedList, RefusesABufferItCannotPlanFor) {
    const Mesh m = grid(10, 200);
    for (const uint8_t size : {0, 2, 33, 56, 255}) {
        SCOPED_TRACE(int(size));
        ObjectList list;
        list.entryVertex.assign(3, 0);
        EXPECT_FALSE(planBatchedList(m.corners.data(), 200, m.vertexCount, BufferRules{size, true}, false, list));
        EXPECT_TRUE(list.commands.empty());
        EXPECT_TRUE(list.entryVertex.empty());
        ObjectList ended;
        ended.commands = {GfxCommand{}};
        ReplayResult r;
        EXPECT_FALSE(replayList(ended, 0, size, r));
        EXPECT_EQ(r.fault, "buffer size " + std::to_string(size) + " is not supported");
    }
    for (const uint8_t size : {3, 16, 32}) {
        ObjectList list;
        EXPECT_TRUE(planBatchedList(m.corners.data(), 200, m.vertexCount, BufferRules{size, false}, false, list)) << int(size);
    }
}

// The figures of a planned list, counted from its commands.
struct Counts {
    unsigned loads = 0, entries = 0, triangleCommands = 0;
};

Counts countsOf(const ObjectList& list) {
    Counts c;
    for (const GfxCommand& command : list.commands) {
        if (command.op == GfxOp::vertexLoad) {
            ++c.loads;
            c.entries += command.count;
        }
        c.triangleCommands += command.op == GfxOp::triangle1 || command.op == GfxOp::triangle2;
    }
    return c;
}

// Two rows of `n` vertices, 2(n-1) faces; with `offset`, its vertices
// numbered from there (two strips in one mesh).
void addStrip(Mesh& m, uint32_t n, uint32_t offset) {
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const uint32_t a = offset + i, b = offset + n + i;
        m.corners.insert(m.corners.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
    m.vertexCount = std::max(m.vertexCount, offset + 2 * n);
}

TEST(BatchedList, AnObjectThatFitsTheBufferIsOneLoadAndTheFewestTriangleCommands) {
    auto strip = [](uint32_t n) {
        Mesh m{"strip of " + std::to_string(2 * n), 0, {}};
        addStrip(m, n, 0);
        return m;
    };
    Mesh box{"box", 8, {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                        1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0}};
    Mesh fan{"fan of 15", 17, {}};
    for (uint32_t i = 1; i <= 15; ++i) fan.corners.insert(fan.corners.end(), {0, i, i + 1});
    Mesh twoStrips{"two strips of 32", 0, {}};
    addStrip(twoStrips, 16, 0);
    addStrip(twoStrips, 16, 32);
    // Unused vertices cost nothing: only the 3 the face uses are loaded.
    const Mesh sparse{"one face over 40 vertices", 40, {39, 7, 20}};

    const struct {
        Mesh mesh;
        Counts f3d, f3dex;  // loads, entries, triangle commands
    } cases[] = {
        {{"one face", 3, {0, 1, 2}}, {1, 3, 1}, {1, 3, 1}},
        {sparse, {1, 3, 1}, {1, 3, 1}},
        {box, {1, 8, 12}, {1, 8, 6}},
        {strip(8), {1, 16, 14}, {1, 16, 7}},
        {fan, {2, 17, 15}, {1, 17, 8}},
        // Past the buffer a batch of a strip draws at most size - 2 faces: on
        // 16 slots 14 of a strip of 32 (three loads at least), 14 of 60 or 62
        // faces (five); on 32 slots 30 of 62 (three). Each vertex moves once,
        // except on 16 slots one column kept over no batch (two entries).
        {strip(16), {3, 32, 30}, {1, 32, 15}},
        {twoStrips, {5, 66, 60}, {2, 64, 30}},
        {strip(32), {5, 66, 62}, {3, 64, 31}},
    };
    ObjectList list;
    for (const auto& c : cases) {
        for (const Profile& profile : kProfiles) {
            SCOPED_TRACE(c.mesh.name + " with " + profile.name);
            checkPlan(c.mesh, profile, false, list);
            const Counts expected = profile.rules.twoTriangles ? c.f3dex : c.f3d;
            const Counts got = countsOf(list);
            EXPECT_EQ(got.loads, expected.loads);
            EXPECT_EQ(got.entries, expected.entries);
            EXPECT_EQ(got.triangleCommands, expected.triangleCommands);
        }
    }

    // Every mesh of 3 to 32 used vertices, random faces over them: one load of
    // exactly the vertices used, pairs of faces on 32 slots.
    std::mt19937 rng(17);
    for (uint32_t vertices = 3; vertices <= 32; ++vertices) {
        for (uint32_t faces : {1u, 2u, 7u, 40u}) {
            const Mesh m = randomMesh(vertices, faces, rng());
            std::vector<uint32_t> used(m.corners);
            std::sort(used.begin(), used.end());
            used.erase(std::unique(used.begin(), used.end()), used.end());
            for (const Profile& profile : kProfiles) {
                if (used.size() > profile.rules.bufferSize) continue;
                SCOPED_TRACE(m.name + " with " + profile.name);
                checkPlan(m, profile, false, list);
                const Counts got = countsOf(list);
                EXPECT_EQ(got.loads, 1u);
                EXPECT_EQ(got.entries, used.size());
                EXPECT_EQ(got.triangleCommands, profile.rules.twoTriangles ? (faces + 1) / 2 : faces);
            }
        }
    }
}

// A grid of (n+1) x (n+1) vertices whose cells are cut along one diagonal
// or the other at random, as a scanned or decimated surface's valences
// vary: the face order leaves more vertices to be moved again than on a
// regular grid, and how much the planner spends on them is its weighing of
// a command against a transfer.
Mesh irregularGrid(uint32_t n, uint32_t seed) {
    Mesh m{"irregular grid " + std::to_string(n) + " seed " + std::to_string(seed), (n + 1) * (n + 1), {}};
    std::mt19937 rng(seed);
    for (uint32_t y = 0; y < n; ++y) {
        for (uint32_t x = 0; x < n; ++x) {
            const uint32_t i = y * (n + 1) + x, j = i + n + 1;
            if (rng() & 1) m.corners.insert(m.corners.end(), {i, i + 1, j + 1, i, j + 1, j});
            else m.corners.insert(m.corners.end(), {i, i + 1, j, i + 1, j + 1, j});
        }
    }
    return m;
}

TEST(BatchedList, MovesFewVerticesAgainOnIrregularSurfacesWithinTheCommandBudget) {
    ObjectList list;
    const struct {
        Profile profile;
        double transfers, commands;  // at most, per used vertex and per face
    } limits[] = {{kProfiles[0], 1.345, 1.12}, {kProfiles[1], 1.175, 0.56}};
    for (const auto& limit : limits) {
        for (uint32_t seed : {1u, 2u}) {
            const Mesh m = irregularGrid(60, seed);
            SCOPED_TRACE(m.name + " with " + limit.profile.name);
            checkPlan(m, limit.profile, false, list);
            const Counts got = countsOf(list);
            const double faces = double(m.corners.size() / 3);
            EXPECT_LE(double(got.entries) / double(m.vertexCount), limit.transfers);
            EXPECT_LE(double(got.loads + got.triangleCommands) / faces, limit.commands);
        }
    }
}

// --- the replay

using gfxcmd::load;
using gfxcmd::triangles;

const GfxCommand kEnd{};

TEST(Replay, DrawsEntriesAndSourceVerticesThroughTheEntryOrderAndCountsTheCost) {
    ObjectList list;
    list.entryVertex = {7, 3, 9, 3, 5};
    // Entries 0 to 2 go to slots 14 to 16 and entries 3 and 4 to slots 0 and 1. The pair's slots 0
    // 1 14 16 15 0 thus hold entries 3 4 0 2 1 3, which are vertices 3 5 7 9 3 3. Vertex 3 is both
    // entry 1 and entry 3, so only `entries` tells its two copies apart.
    list.commands = {load(0, 3, 14), triangles({14, 15, 16}), load(3, 2, 0), triangles({0, 1, 14, 16, 15, 0}), kEnd};
    ReplayResult r;
    ASSERT_TRUE(replayList(list, 5, 32, r)) << r.fault;
    EXPECT_EQ(r.triangles, (std::vector<uint32_t>{7, 3, 9, 3, 5, 7, 9, 3, 3}));
    EXPECT_EQ(r.entries, (std::vector<uint32_t>{0, 1, 2, 3, 4, 0, 2, 1, 3}));  // the array entries drawn
    EXPECT_EQ(r.loads, 2u);
    EXPECT_EQ(r.verticesMoved, 5u);
    EXPECT_EQ(r.triangleCommands, 2u);

    list.entryVertex.clear();  // the identity order
    // Entries 2, 3 and 4 fill slots 0, 1 and 2, so slots 2 1 0 draw 4 3 2. The result object is
    // used again, so the replay must also drop the nine values of the first list.
    list.commands = {load(2, 3, 0), triangles({2, 1, 0}), kEnd};
    ASSERT_TRUE(replayList(list, 5, 16, r)) << r.fault;
    EXPECT_EQ(r.triangles, (std::vector<uint32_t>{4, 3, 2}));
    EXPECT_EQ(r.entries, r.triangles);
}

TEST(Replay, RejectsEveryKindOfBrokenList) {
    // Each case breaks one rule over an array of 8 entries, mostly by the smallest step: 13 + 4 =
    // 17 slots of 16, or entries 6 to 8 of 8. The wrapping case needs care in the replay, as
    // UINT32_MAX + 2 is 1 in 32 bits and would seem to fit. A load of 17 also breaks the array and
    // buffer limits, so its expected text requires the count to be checked first.
    const struct {
        const char* name;
        std::vector<GfxCommand> commands;
        uint8_t bufferSize;
        const char* fault;
    } cases[] = {
        {"load past the buffer", {load(0, 4, 13), kEnd}, 16, "command 0: overflows the buffer"},
        {"load past the buffer end at 32", {load(0, 2, 31), kEnd}, 32, "command 0: overflows the buffer"},
        {"load past the array", {load(6, 3, 0), kEnd}, 16, "command 0: reads past the vertex array"},
        {"load with a wrapping first", {load(UINT32_MAX, 2, 0), kEnd}, 16, "command 0: reads past the vertex array"},
        {"load of nothing", {load(0, 0, 0), kEnd}, 16, "command 0: loads 0 entries"},
        {"load of more than the buffer", {load(0, 17, 0), kEnd}, 16, "command 0: loads 17 entries"},
        {"slot never loaded", {load(0, 3, 0), triangles({0, 1, 3}), kEnd}, 16, "command 1: draws from slot 3, never loaded"},
        {"second triangle of a pair unloaded", {load(0, 3, 0), triangles({0, 1, 2, 2, 1, 5}), kEnd}, 32,
         "command 1: draws from slot 5, never loaded"},
        {"slot past the buffer", {load(0, 3, 13), triangles({13, 14, 16}), kEnd}, 16,
         "command 1: draws from slot 16, never loaded"},
        {"command after the end", {load(0, 3, 0), kEnd, triangles({0, 1, 2})}, 16, "command 2: follows the end of the list"},
        {"no end", {load(0, 3, 0), triangles({0, 1, 2})}, 16, "the list has no end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList list;
        list.commands = c.commands;
        ReplayResult r;
        EXPECT_FALSE(replayList(list, 8, c.bufferSize, r));
        EXPECT_EQ(r.fault, c.fault);
    }
    // An order that is not empty must be as long as the array. The list holds only its end, so no
    // command can cause the fault.
    ObjectList shortOrder;
    shortOrder.entryVertex = {0, 1};
    shortOrder.commands = {kEnd};
    ReplayResult r;
    EXPECT_FALSE(replayList(shortOrder, 3, 16, r));
    EXPECT_EQ(r.fault, "the entry order has 2 entries, the array 3");
}

}  // namespace
}  // namespace vorla
