// What the display lists cost the RSP: commands (loads and triangle
// commands, without the end) per triangle, and vertex transfers per vertex
// the faces use, summed over a set of meshes. Compares the default 16-slot
// list, the batched planner for each microcode and two reference batchers
// on the same faces, and says whether the planner meets its targets.
//
//     vorla_list_cost [scene.3ds ...]
//
// Without arguments it reads the bundled example, the fixture scenes, the
// packaged sample scenes (assimp-testmodels) when installed, and generated
// meshes (grids, spheres, random soup).
#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fixture_scenes.h"
#include "gfx/batch.h"
#include "gfx/replay.h"

namespace {

using vorla::BufferRules;

struct Mesh {
    std::string name;
    std::vector<float> positions;  // x, y, z a vertex
    std::vector<uint32_t> corners;  // a, b, c a face
    uint32_t vertexCount() const { return uint32_t(positions.size() / 3); }
    uint32_t faceCount() const { return uint32_t(corners.size() / 3); }
};

// --- .3ds: main 0x4D4D > editor 0x3D3D > object 0x4000 (name) > mesh 0x4100
// > vertices 0x4110, faces 0x4120. Every read is checked against the end of
// its chunk; a damaged file gives the meshes read before the damage.

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void walkChunks(const uint8_t* data, std::size_t begin, std::size_t end, int depth, std::string& name,
                std::vector<Mesh>& meshes) {
    std::size_t at = begin;
    while (at + 6 <= end) {
        const uint16_t id = le16(data + at);
        const uint32_t length = le32(data + at + 2);
        if (length < 6 || length > end - at) return;
        const std::size_t body = at + 6;
        const std::size_t stop = at + length;
        if ((id == 0x4D4D && depth == 0) || (id == 0x3D3D && depth == 1)) {
            walkChunks(data, body, stop, depth + 1, name, meshes);
        } else if (id == 0x4000 && depth == 2) {
            std::size_t n = body;
            while (n < stop && data[n] != 0) ++n;
            if (n < stop) {
                name.assign(reinterpret_cast<const char*>(data + body), n - body);
                walkChunks(data, n + 1, stop, depth + 1, name, meshes);
            }
        } else if (id == 0x4100 && depth == 3) {
            meshes.push_back(Mesh{name, {}, {}});
            walkChunks(data, body, stop, depth + 1, name, meshes);
            if (meshes.back().corners.empty() || name.rfind('#', 0) == 0) meshes.pop_back();
        } else if (id == 0x4110 && depth == 4 && body + 2 <= stop) {
            const std::size_t count = le16(data + body);
            if (count * 12 <= stop - body - 2) {
                Mesh& m = meshes.back();
                for (std::size_t i = 0; i < count * 3; ++i) {
                    const uint32_t bits = le32(data + body + 2 + i * 4);
                    float f;
                    std::memcpy(&f, &bits, 4);
                    m.positions.push_back(f);
                }
            }
        } else if (id == 0x4120 && depth == 4 && body + 2 <= stop) {
            const std::size_t count = le16(data + body);
            if (count * 8 <= stop - body - 2) {
                Mesh& m = meshes.back();
                for (std::size_t i = 0; i < count; ++i) {
                    const uint8_t* f = data + body + 2 + i * 8;
                    const uint32_t c[3] = {le16(f), le16(f + 2), le16(f + 4)};
                    if (c[0] < m.vertexCount() && c[1] < m.vertexCount() && c[2] < m.vertexCount())
                        m.corners.insert(m.corners.end(), c, c + 3);
                }
            }
        }
        at = stop;
    }
}

void readMeshes(const std::vector<uint8_t>& bytes, const std::string& scene, std::vector<Mesh>& meshes) {
    std::string name;
    const std::size_t before = meshes.size();
    walkChunks(bytes.data(), 0, bytes.size(), 0, name, meshes);
    for (std::size_t i = before; i < meshes.size(); ++i) meshes[i].name = scene + ":" + meshes[i].name;
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// --- generated meshes

Mesh grid(int n) {
    Mesh m{"grid " + std::to_string(n), {}, {}};
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) m.positions.insert(m.positions.end(), {float(x), float(y), 0.0f});
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const uint32_t i = uint32_t(y * (n + 1) + x), j = i + uint32_t(n) + 1;
            m.corners.insert(m.corners.end(), {i, i + 1, j, i + 1, j + 1, j});
        }
    }
    return m;
}

Mesh sphere(int rings, int sectors) {
    Mesh m{"sphere " + std::to_string(rings) + "x" + std::to_string(sectors), {}, {}};
    for (int r = 0; r <= rings; ++r) {
        const double phi = M_PI * r / rings;
        for (int s = 0; s < sectors; ++s) {
            const double theta = 2 * M_PI * s / sectors;
            m.positions.insert(m.positions.end(), {float(std::sin(phi) * std::cos(theta)),
                                                   float(std::sin(phi) * std::sin(theta)), float(std::cos(phi))});
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < sectors; ++s) {
            const uint32_t a = uint32_t(r * sectors + s), b = uint32_t(r * sectors + (s + 1) % sectors);
            const uint32_t c = a + uint32_t(sectors), d = b + uint32_t(sectors);
            m.corners.insert(m.corners.end(), {a, b, c, b, d, c});
        }
    }
    return m;
}

Mesh soup(uint32_t vertices, uint32_t faces, uint32_t seed) {
    Mesh m{"soup " + std::to_string(faces), {}, {}};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(0.0f, 1.0f);
    for (uint32_t i = 0; i < vertices * 3; ++i) m.positions.push_back(coord(rng));
    std::uniform_int_distribution<uint32_t> pick(0, vertices - 1);
    for (uint32_t i = 0; i < faces * 3; ++i) m.corners.push_back(pick(rng));
    return m;
}

// --- the figures

struct Cost {
    uint64_t triangles = 0, usedVertices = 0, loads = 0, transfers = 0, triangleCommands = 0;
    void add(const Cost& o) {
        triangles += o.triangles;
        usedVertices += o.usedVertices;
        loads += o.loads;
        transfers += o.transfers;
        triangleCommands += o.triangleCommands;
    }
    double commandsPerTriangle() const { return triangles ? double(loads + triangleCommands) / double(triangles) : 0; }
    double transfersPerVertex() const { return usedVertices ? double(transfers) / double(usedVertices) : 0; }
};

uint64_t usedVertices(const Mesh& m) {
    std::vector<uint8_t> used(m.vertexCount(), 0);
    uint64_t n = 0;
    for (uint32_t v : m.corners) n += used[v] ? 0 : (used[v] = 1);
    return n;
}

uint64_t triangleCommandsFor(uint64_t faces, bool pairs) { return pairs ? (faces + 1) / 2 : faces; }

// A faithful copy of the default list's decisions (src/emit/display_list.cpp):
// every corner searched from slot 0; a vertex not resident is loaded alone
// into the next round-robin slot, passing over the slots the face's earlier
// corners use; one gsSP1Triangle a face. To be replaced by the default
// planner once it is a function of its own.
Cost defaultListCost(const Mesh& m) {
    Cost c;
    int32_t slots[16];
    for (int32_t& s : slots) s = -1;
    unsigned next = 0;
    for (uint32_t f = 0; f < m.faceCount(); ++f) {
        unsigned placed[3] = {255, 255, 255};
        for (unsigned k = 0; k < 3; ++k) {
            const int32_t v = int32_t(m.corners[f * 3 + k]);
            unsigned s = 0;
            while (s < 16 && slots[s] != v) ++s;
            if (s == 16) {
                while (next == placed[0] || next == placed[1] || next == placed[2]) next = (next + 1) & 15;
                s = next;
                slots[s] = v;
                next = (s + 1) & 15;
                ++c.loads;
                ++c.transfers;
            }
            placed[k] = s;
        }
    }
    c.triangleCommands = m.faceCount();
    return c;
}

// Reference: fill a batch in the faces' own order until the next face would
// overflow the buffer; one load of the whole batch, nothing kept.
Cost fillAndFlushCost(const Mesh& m, const BufferRules& rules) {
    Cost c;
    std::vector<uint32_t> mark(m.vertexCount(), 0);
    uint32_t stamp = 1;
    unsigned batchVertices = 0;
    uint64_t batchFaces = 0;
    auto flush = [&] {
        if (batchFaces == 0) return;
        ++c.loads;
        c.transfers += batchVertices;
        c.triangleCommands += triangleCommandsFor(batchFaces, rules.twoTriangles);
        ++stamp;
        batchVertices = 0;
        batchFaces = 0;
    };
    for (uint32_t f = 0; f < m.faceCount(); ++f) {
        const uint32_t* face = &m.corners[std::size_t(f) * 3];
        unsigned added = 0;
        for (unsigned k = 0; k < 3; ++k) {
            bool seen = mark[face[k]] == stamp;
            for (unsigned j = 0; j < k && !seen; ++j) seen = face[j] == face[k];
            added += seen ? 0 : 1;
        }
        if (batchVertices + added > rules.bufferSize) flush();
        for (unsigned k = 0; k < 3; ++k) {
            if (mark[face[k]] != stamp) {
                mark[face[k]] = stamp;
                ++batchVertices;
            }
        }
        ++batchFaces;
    }
    flush();
    return c;
}

// Reference: meshoptimizer's meshlets of the buffer's size, each loaded whole.
Cost meshletCost(const Mesh& m, const BufferRules& rules) {
    Cost c;
    const std::size_t maxTriangles = 124;
    const std::size_t bound = meshopt_buildMeshletsBound(m.corners.size(), rules.bufferSize, maxTriangles);
    std::vector<meshopt_Meshlet> meshlets(bound);
    std::vector<unsigned> vertices(bound * rules.bufferSize);
    std::vector<unsigned char> triangles(bound * maxTriangles * 3);
    const std::size_t count = meshopt_buildMeshlets(meshlets.data(), vertices.data(), triangles.data(),
                                                    m.corners.data(), m.corners.size(), m.positions.data(),
                                                    m.vertexCount(), 12, rules.bufferSize, maxTriangles, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        ++c.loads;
        c.transfers += meshlets[i].vertex_count;
        c.triangleCommands += triangleCommandsFor(meshlets[i].triangle_count, rules.twoTriangles);
    }
    return c;
}

// The planner, its list replayed: the figures the buffer sees.
Cost plannerCost(const Mesh& m, const BufferRules& rules, vorla::ObjectList& list, vorla::ReplayResult& replay) {
    vorla::planBatchedList(m.corners.data(), m.faceCount(), m.vertexCount(), rules, false, list);
    if (!vorla::replayList(list, uint32_t(list.entryVertex.size()), rules.bufferSize, replay) ||
        replay.triangles.size() != m.corners.size()) {
        std::fprintf(stderr, "%s: the planned list is broken: %s\n", m.name.c_str(), replay.fault.c_str());
        std::exit(1);
    }
    Cost c;
    c.loads = replay.loads;
    c.transfers = replay.verticesMoved;
    c.triangleCommands = replay.triangleCommands;
    return c;
}

void printRow(const char* name, const Cost& c) {
    std::printf("  %-28s %8.3f %10.3f   (%llu loads, %llu transfers, %llu triangle commands)\n", name,
                c.commandsPerTriangle(), c.transfersPerVertex(), (unsigned long long)c.loads,
                (unsigned long long)c.transfers, (unsigned long long)c.triangleCommands);
}

void collect(std::vector<Mesh>& meshes, std::vector<Mesh>& generated, int argc, char** argv) {
    std::vector<uint8_t> bytes;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            if (readFile(argv[i], bytes)) readMeshes(bytes, argv[i], meshes);
        return;
    }
    if (readFile(VORLA_SOURCE_DIR "/examples/scene.3ds", bytes)) readMeshes(bytes, "example", meshes);
    for (const fixtures::Fixture& f : fixtures::builtFixtures()) readMeshes(f.scene, "fixture " + f.name, meshes);
    std::error_code error;
    std::vector<std::string> samples;
    for (const char* root : {"/usr/share/assimp/models", "/usr/share/assimp/models-nonbsd", "/usr/share/assimp-testmodels"}) {
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::string ext = it->path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
            if (ext == ".3ds" && it->is_regular_file()) samples.push_back(it->path().string());
        }
        error.clear();
    }
    std::sort(samples.begin(), samples.end());
    for (const std::string& path : samples)
        if (readFile(path, bytes)) readMeshes(bytes, path, meshes);
    generated.push_back(grid(10));
    generated.push_back(grid(100));
    generated.push_back(grid(180));
    generated.push_back(sphere(16, 32));
    generated.push_back(sphere(64, 128));
    generated.push_back(soup(300, 1000, 7));
}

}  // namespace

void report(const char* title, const std::vector<Mesh>& meshes, bool& allMet) {

    const struct {
        const char* name;
        BufferRules rules;
        double commandTarget, transferTarget;
    } profiles[] = {{"f3d", vorla::kF3dRules, 1.12, 1.25}, {"f3dex2", vorla::kF3dexRules, 0.56, 1.10}};

    Cost defaults, planned[2], flushed[2], meshlets[2];
    vorla::ObjectList list;
    vorla::ReplayResult replay;
    uint64_t faces = 0;
    for (const Mesh& m : meshes) {
        Cost base;
        base.triangles = m.faceCount();
        base.usedVertices = usedVertices(m);
        faces += m.faceCount();
        Cost d = defaultListCost(m);
        d.triangles = base.triangles;
        d.usedVertices = base.usedVertices;
        defaults.add(d);
        for (int p = 0; p < 2; ++p) {
            for (auto [cost, into] : {std::pair{plannerCost(m, profiles[p].rules, list, replay), &planned[p]},
                                      std::pair{fillAndFlushCost(m, profiles[p].rules), &flushed[p]},
                                      std::pair{meshletCost(m, profiles[p].rules), &meshlets[p]}}) {
                cost.triangles = base.triangles;
                cost.usedVertices = base.usedVertices;
                into->add(cost);
            }
        }
    }

    std::printf("\n== %s: %zu meshes, %llu triangles\n\n", title, meshes.size(), (unsigned long long)faces);
    std::printf("  %-28s %8s %10s\n", "list", "cmd/tri", "xfer/vtx");
    printRow("default (16 slots)", defaults);
    for (int p = 0; p < 2; ++p) {
        std::printf("\n%s (%u slots%s)\n", profiles[p].name, profiles[p].rules.bufferSize,
                    profiles[p].rules.twoTriangles ? ", triangle pairs" : "");
        printRow("batched planner", planned[p]);
        printRow("fill-and-flush", flushed[p]);
        printRow("meshoptimizer meshlets", meshlets[p]);
        const bool commandsMet = planned[p].commandsPerTriangle() <= profiles[p].commandTarget;
        const bool transfersMet = planned[p].transfersPerVertex() <= profiles[p].transferTarget;
        std::printf("  target %.2f cmd/tri: %s; target %.2f xfer/vtx: %s\n", profiles[p].commandTarget,
                    commandsMet ? "met" : "NOT met", profiles[p].transferTarget, transfersMet ? "met" : "NOT met");
        allMet = allMet && commandsMet && transfersMet;
    }
}

int main(int argc, char** argv) {
    std::vector<Mesh> scenes, generated;
    collect(scenes, generated, argc, argv);
    bool allMet = true;
    report("scenes (example, fixtures, packaged samples)", scenes, allMet);
    std::printf("\n%s\n", allMet ? "all targets met over the scenes" : "some targets NOT met over the scenes");
    if (!generated.empty()) {
        bool ignored = true;
        report("generated meshes (grids, spheres, random soup)", generated, ignored);
    }
    return 0;
}
