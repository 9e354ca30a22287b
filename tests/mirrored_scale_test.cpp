// Scales and the axis swap that mirror a mesh: the written triangles must
// still face outwards under back-face culling, and each corner's normal must
// agree with the winding the list draws, with the default list and with -g.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cli/run.h"
#include "generated_c.h"
#include "scene_builder.h"
#include "test_util.h"

using namespace scene;

namespace {

using Vec = std::array<long, 3>;

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& u, const Vec& v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
long dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A closed tetrahedron around the origin whose four faces have vertices of
// their own, so that every vertex keeps its face's normal; each face is
// wound counter-clockwise seen from outside.
struct Shell {
    std::vector<V3> vertices;
    std::vector<Tri> faces;
};

Shell tetrahedron() {
    const Vec corner[4] = {{100, 100, 100}, {100, -100, -100}, {-100, 100, -100}, {-100, -100, 100}};
    const int faceCorners[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    Shell s;
    for (const auto& f : faceCorners) {
        Vec p[3] = {corner[f[0]], corner[f[1]], corner[f[2]]};
        const Vec centre{p[0][0] + p[1][0] + p[2][0], p[0][1] + p[1][1] + p[2][1], p[0][2] + p[1][2] + p[2][2]};
        if (dot(cross(minus(p[1], p[0]), minus(p[2], p[0])), centre) < 0) std::swap(p[1], p[2]);
        const auto first = static_cast<uint16_t>(s.vertices.size());
        for (const Vec& q : p) s.vertices.push_back(V3{float(q[0]), float(q[1]), float(q[2])});
        s.faces.push_back(Tri{first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2), 7});
    }
    return s;
}

Vec position(const generated::VertexLine& v) { return {v.x(), v.y(), v.z()}; }
Vec normal(const generated::VertexLine& v) {
    const auto n = v.normal();
    return {n[0], n[1], n[2]};
}

struct MirrorCase {
    const char* label;
    std::vector<std::string> options;
    bool mirrored;
};

struct ListKind {
    const char* option;  // nullptr: the default list
    long bufferSize;
};

TEST(MirroredScale, TrianglesFaceOutwardAndNormalsFollowTheWinding) {
    const MirrorCase cases[] = {
        {"no option", {}, false},
        {"positive scale", {"-s:2"}, false},
        {"-sx:-1", {"-sx:-1"}, true},
        {"-sx:-1 -sy:-1", {"-sx:-1", "-sy:-1"}, false},
        {"-r", {"-r"}, true},
        {"-r -sz:-1", {"-r", "-sz:-1"}, false},
        {"-s:-1", {"-s:-1"}, true},
    };
    const ListKind lists[] = {{nullptr, 16}, {"-g:f3d", 16}, {"-g:f3dex2", 32}};
    const Shell shell = tetrahedron();
    const Bytes bytes = mainChunk({editor({meshObject("Shell", shell.vertices, shell.faces)}), keyframer()}).bytes();
    testutil::TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("in.3ds"), bytes));
    for (const MirrorCase& c : cases) {
        for (const ListKind& list : lists) {
            SCOPED_TRACE(std::string(c.label) + (list.option != nullptr ? std::string(" ") + list.option : ""));
            std::vector<std::string> args = c.options;
            if (list.option != nullptr) args.push_back(list.option);
            args.push_back(dir.file("in.3ds"));
            args.push_back(dir.file("out.c"));
            const testutil::RunResult run = testutil::runInProcess(args);
            ASSERT_EQ(run.status, 0) << run.console;
            EXPECT_EQ(run.console.find("Warning"), std::string::npos) << run.console;
            const generated::File file = generated::parse(testutil::readFile(dir.file("out.c")));
            ASSERT_TRUE(file.errors.empty()) << file.errors.front();
            const std::vector<generated::VertexLine>& array = file.vertexArrays.at("Vtx_Shell");
            const generated::Replay replay = generated::replayObjectList(file, "Vtx_Shell_dl", list.bufferSize);
            ASSERT_TRUE(replay.errors.empty()) << replay.errors.front();
            ASSERT_EQ(replay.triangles.size(), shell.faces.size());

            Vec middle{0, 0, 0};
            for (const generated::VertexLine& v : array) {
                for (int k = 0; k < 3; ++k) middle[k] += position(v)[k];
            }
            const long n = static_cast<long>(array.size());
            for (std::size_t f = 0; f < replay.triangles.size(); ++f) {
                const generated::Triangle& t = replay.triangles[f];
                const Vec p[3] = {position(array.at(t[0])), position(array.at(t[1])), position(array.at(t[2]))};
                const Vec facing = cross(minus(p[1], p[0]), minus(p[2], p[0]));
                // Outward: from the shell's middle towards the face's (both times n, times 3).
                Vec outward;
                for (int k = 0; k < 3; ++k) outward[k] = (p[0][k] + p[1][k] + p[2][k]) * n - 3 * middle[k];
                EXPECT_GT(dot(facing, outward), 0) << "triangle " << f << " faces inward";
                for (int q = 0; q < 3; ++q) {
                    EXPECT_GT(dot(facing, normal(array.at(t[q]))), 0) << "triangle " << f << " corner " << q;
                }
            }
            // The default array keeps the scene's order: the faces are drawn
            // c, b, a exactly when the mesh is mirrored.
            if (list.option == nullptr) {
                for (std::size_t f = 0; f < shell.faces.size(); ++f) {
                    const Tri& s = shell.faces[f];
                    const generated::Triangle expected =
                        c.mirrored ? generated::Triangle{s.c, s.b, s.a} : generated::Triangle{s.a, s.b, s.c};
                    EXPECT_EQ(replay.triangles[f], expected) << "face " << f;
                }
            }
        }
    }
}

}  // namespace
