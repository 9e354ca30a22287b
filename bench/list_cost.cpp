// What the display lists cost the RSP: commands (loads and triangle
// commands, without the end) per triangle, and vertex transfers per vertex
// the faces use, summed over a set of meshes. Compares the default 16-slot
// list, the batched planner for each microcode and two reference batchers
// on the same faces, and says whether the planner meets its targets.
//
//     vorla_list_cost [scene.3ds ...]
//     vorla_list_cost --plan-hash [scene.3ds ...]
//     vorla_list_cost --per-scene scene.3ds ...
//     vorla_list_cost --plan-time ROUNDS scene.3ds ...
//
// With --plan-hash it prints instead one hash of every batched plan (the
// commands and the order of the vertex array, drawn as is and mirrored) per
// microcode and set, so that a faster planner can be shown to plan the same.
// With --per-scene it prints instead a table of the planner's figures for
// each scene named and for all of them, each beside its lower bound. With
// --plan-time it plans every mesh of the scenes ROUNDS times per microcode
// and prints the planner's processor time (user and system) per face.
// Without arguments it reads the bundled example, the fixture scenes, the
// packaged sample scenes (assimp-testmodels) when installed, and generated
// meshes (grids, spheres, random soup).
#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fixture_scenes.h"
#include "gfx/batch.h"
#include "gfx/microcode.h"
#include "gfx/cached_list.h"
#include "gfx/object_plan.h"
#include "gfx/replay.h"
#include "gfx/smoothing.h"
#include "gfx/vertex_split.h"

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

// A modeller's grid of (w+1) x (h+1) vertices, two faces a cell.
Mesh grid(int w, int h) {
    Mesh m{"grid " + std::to_string(w) + "x" + std::to_string(h), {}, {}};
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x) m.positions.insert(m.positions.end(), {float(x), float(y), 0.0f});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t i = uint32_t(y * (w + 1) + x), j = i + uint32_t(w) + 1;
            m.corners.insert(m.corners.end(), {i, i + 1, j, i + 1, j + 1, j});
        }
    }
    return m;
}

// Appends `part` to `m`, its vertices after those of `m`, moved by (dx, dy, dz).
void append(Mesh& m, const Mesh& part, float dx, float dy, float dz) {
    const uint32_t base = m.vertexCount();
    for (std::size_t i = 0; i < part.positions.size(); i += 3)
        m.positions.insert(m.positions.end(), {part.positions[i] + dx, part.positions[i + 1] + dy, part.positions[i + 2] + dz});
    for (uint32_t c : part.corners) m.corners.push_back(base + c);
}

// A surface of (u+1) x (v+1) vertices over (s, t) in [0, 1]^2, as a modeller
// exports a mapped surface: the last column and row repeat the first ones'
// positions with other texture coordinates (the seams), so they are vertices
// of their own. Rows whose vertices all share one position (a pole) draw one
// face a cell instead of two.
template <typename Surface>
Mesh mapped(const std::string& name, int u, int v, Surface at) {
    Mesh m{name, {}, {}};
    for (int j = 0; j <= v; ++j) {
        for (int i = 0; i <= u; ++i) {
            float p[3];
            at(double(i) / u, double(j) / v, p);
            m.positions.insert(m.positions.end(), {p[0], p[1], p[2]});
        }
    }
    for (int j = 0; j < v; ++j) {
        for (int i = 0; i < u; ++i) {
            const uint32_t a = uint32_t(j * (u + 1) + i), b = a + 1, c = a + uint32_t(u) + 1, d = c + 1;
            if (j > 0 || !(at.poles)) m.corners.insert(m.corners.end(), {a, b, c});
            if (j < v - 1 || !(at.poles)) m.corners.insert(m.corners.end(), {b, d, c});
        }
    }
    return m;
}

struct SphereSurface {
    bool poles = true;
    void operator()(double s, double t, float* p) const {
        const double theta = 2 * M_PI * s, phi = M_PI * t;
        p[0] = float(std::sin(phi) * std::cos(theta));
        p[1] = float(std::sin(phi) * std::sin(theta));
        p[2] = float(std::cos(phi));
    }
};

struct CylinderSurface {
    bool poles = false;
    void operator()(double s, double t, float* p) const {
        const double theta = 2 * M_PI * s;
        p[0] = float(std::cos(theta));
        p[1] = float(std::sin(theta));
        p[2] = float(t * 4);
    }
};

struct TorusSurface {
    bool poles = false;
    void operator()(double s, double t, float* p) const {
        const double theta = 2 * M_PI * s, phi = 2 * M_PI * t;
        p[0] = float((2 + std::cos(phi)) * std::cos(theta));
        p[1] = float((2 + std::cos(phi)) * std::sin(theta));
        p[2] = float(std::sin(phi));
    }
};

Mesh sphere(int sectors, int rings) {
    return mapped("sphere " + std::to_string(sectors) + "x" + std::to_string(rings), sectors, rings, SphereSurface{});
}

// A mapped cylinder with its two caps, each a fan around a centre over a
// ring of its own (the edge is a normal seam).
Mesh cylinder(int sectors, int rows) {
    Mesh m = mapped("cylinder " + std::to_string(sectors) + "x" + std::to_string(rows), sectors, rows, CylinderSurface{});
    for (int cap = 0; cap < 2; ++cap) {
        const uint32_t centre = m.vertexCount();
        const float z = cap ? 4.0f : 0.0f;
        m.positions.insert(m.positions.end(), {0.0f, 0.0f, z});
        for (int i = 0; i < sectors; ++i) {
            const double theta = 2 * M_PI * i / sectors;
            m.positions.insert(m.positions.end(), {float(std::cos(theta)), float(std::sin(theta)), z});
        }
        for (int i = 0; i < sectors; ++i) {
            const uint32_t a = centre + 1 + uint32_t(i), b = centre + 1 + uint32_t((i + 1) % sectors);
            if (cap) m.corners.insert(m.corners.end(), {centre, a, b});
            else m.corners.insert(m.corners.end(), {centre, b, a});
        }
    }
    return m;
}

Mesh torus(int sectors, int rings) {
    return mapped("torus " + std::to_string(sectors) + "x" + std::to_string(rings), sectors, rings, TorusSurface{});
}

// A cube whose six sides are n x n grids; every side has vertices of its own
// (the edges are normal seams).
Mesh subdividedCube(int n) {
    Mesh m{"cube " + std::to_string(n) + "x" + std::to_string(n) + "x6", {}, {}};
    for (int side = 0; side < 6; ++side) append(m, grid(n, n), float(side * (n + 1)), 0.0f, 0.0f);
    return m;
}

// A figure of connected parts in one object, as a character is modelled:
// body, head, two arms, two legs, each a closed part of its own.
Mesh character() {
    Mesh m{"character", {}, {}};
    append(m, cylinder(24, 12), 0, 0, 4);
    append(m, sphere(24, 16), 0, 0, 9);
    for (float side : {-1.5f, 1.5f}) {
        append(m, cylinder(12, 10), side, 0, 4);
        append(m, cylinder(12, 14), side * 0.5f, 0, 0);
    }
    m.name = "character";
    return m;
}

// Random faces over a shared pool of vertices, each vertex used by faces
// anywhere in the list: the worst case for any buffer.
Mesh soup(uint32_t vertices, uint32_t faces, uint32_t seed) {
    Mesh m{"soup " + std::to_string(faces) + " over " + std::to_string(vertices), {}, {}};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(0.0f, 1.0f);
    for (uint32_t i = 0; i < vertices * 3; ++i) m.positions.push_back(coord(rng));
    std::uniform_int_distribution<uint32_t> pick(0, vertices - 1);
    for (uint32_t i = 0; i < faces * 3; ++i) m.corners.push_back(pick(rng));
    return m;
}

// Loose faces as exported for flat-shaded debris or foliage cards: every
// face has corners of its own, the faces in random order.
Mesh looseFaces(uint32_t faces, uint32_t seed) {
    Mesh m{"loose " + std::to_string(faces), {}, {}};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(0.0f, 1.0f);
    std::vector<uint32_t> order(faces);
    for (uint32_t f = 0; f < faces; ++f) order[f] = f;
    std::shuffle(order.begin(), order.end(), rng);
    for (uint32_t i = 0; i < faces * 9; ++i) m.positions.push_back(coord(rng));
    for (uint32_t f : order) m.corners.insert(m.corners.end(), {f * 3, f * 3 + 1, f * 3 + 2});
    return m;
}

// --- larger meshes as exported models come, normals made as -g makes them

// A mesh with its smoothing masks, one a face, split where -g splits it: the
// corner normals smoothed within the groups and each vertex written once
// per distinct normal. The split mesh's vertices are the array entries the
// planner loads, so its used vertices count the split ones.
Mesh splitByNormals(const Mesh& m, const std::vector<uint32_t>& masks) {
    std::vector<vorla::Vec3f> positions;
    for (std::size_t i = 0; i < m.positions.size(); i += 3)
        positions.push_back(vorla::Vec3f{m.positions[i], m.positions[i + 1], m.positions[i + 2]});
    std::vector<vorla::Face> faces;
    for (std::size_t i = 0; i < m.corners.size(); i += 3)
        faces.push_back(vorla::Face{uint16_t(m.corners[i]), uint16_t(m.corners[i + 1]), uint16_t(m.corners[i + 2]), 0});
    vorla::SmoothingWork work;
    std::vector<vorla::Normal> normals;
    vorla::smoothCornerNormals(positions.data(), m.vertexCount(), faces.data(), m.faceCount(), masks.data(), false, work,
                               normals);
    vorla::SplitVertices split;
    vorla::splitVertices(faces.data(), m.faceCount(), m.vertexCount(), normals.data(), split);
    Mesh out{m.name, {}, split.corners};
    for (uint32_t v : split.source)
        out.positions.insert(out.positions.end(), {m.positions[v * 3], m.positions[v * 3 + 1], m.positions[v * 3 + 2]});
    return out;
}

std::vector<uint32_t> oneGroup(const Mesh& m) { return std::vector<uint32_t>(m.faceCount(), 1); }

// A closed cylinder whose caps share the side's end rings: the rim is a
// hard edge (the caps in groups of their own), the side smooth, its seam a
// column of vertices of its own as a mapped side has.
Mesh cappedCylinder(int sectors, int rows, std::vector<uint32_t>& masks) {
    Mesh m = mapped("capped cylinder " + std::to_string(sectors) + "x" + std::to_string(rows), sectors, rows,
                    CylinderSurface{});
    masks = oneGroup(m);
    for (int cap = 0; cap < 2; ++cap) {
        const uint32_t centre = m.vertexCount();
        m.positions.insert(m.positions.end(), {0.0f, 0.0f, cap ? 4.0f : 0.0f});
        const uint32_t ring = cap ? uint32_t(rows * (sectors + 1)) : 0;
        for (int i = 0; i < sectors; ++i) {
            const uint32_t a = ring + uint32_t(i), b = ring + uint32_t(i + 1);
            if (cap) m.corners.insert(m.corners.end(), {centre, a, b});
            else m.corners.insert(m.corners.end(), {centre, b, a});
            masks.push_back(cap ? 4u : 2u);
        }
    }
    return m;
}

// A faceted surface as a low-polygon rock or a machined part: the faces in
// patches of `patch` x `patch` cells, each patch a group of its own (its
// neighbours in other groups), so every patch border is a hard edge.
template <typename Surface>
Mesh faceted(const std::string& name, int u, int v, int patch, Surface at, std::vector<uint32_t>& masks) {
    Mesh m = mapped(name, u, v, at);
    masks.clear();
    for (int j = 0; j < v; ++j) {
        for (int i = 0; i < u; ++i) {
            const uint32_t group = uint32_t((i / patch) % 4 + 4 * ((j / patch) % 4));
            const bool first = j > 0 || !at.poles, second = j < v - 1 || !at.poles;
            if (first) masks.push_back(1u << group);
            if (second) masks.push_back(1u << group);
        }
    }
    return m;
}

// A terrain grid whose ridges (every `band` rows) are hard edges.
Mesh ridgedTerrain(int w, int h, int band, std::vector<uint32_t>& masks) {
    Mesh m = grid(w, h);
    m.name = "ridged terrain " + std::to_string(w) + "x" + std::to_string(h);
    for (std::size_t i = 2; i < m.positions.size(); i += 3) {
        const float y = m.positions[i - 1], x = m.positions[i - 2];
        m.positions[i] = float(std::fabs(std::fmod(double(y), double(band)) - band / 2.0) + 0.3 * std::sin(x * 0.2));
    }
    masks.clear();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) masks.insert(masks.end(), 2, 1u << ((y / band) % 2));
    return m;
}

void collectExported(std::vector<Mesh>& exported) {
    std::vector<uint32_t> masks;
    auto add = [&](const Mesh& m, const std::vector<uint32_t>& groups) { exported.push_back(splitByNormals(m, groups)); };
    const Mesh smoothSphere = sphere(64, 32);
    add(smoothSphere, oneGroup(smoothSphere));
    const Mesh bigTorus = torus(160, 80);
    add(bigTorus, oneGroup(bigTorus));
    add(cappedCylinder(96, 24, masks), masks);
    add(cappedCylinder(200, 60, masks), masks);
    add(faceted("faceted sphere 48x24", 48, 24, 3, SphereSurface{}, masks), masks);
    add(faceted("faceted torus 120x60", 120, 60, 4, TorusSurface{}, masks), masks);
    add(ridgedTerrain(150, 150, 10, masks), masks);
    add(ridgedTerrain(60, 40, 5, masks), masks);
    Mesh figure = character();
    add(figure, oneGroup(figure));
    // Flat shading, every face its own normals: the worst case of splitting.
    const Mesh flat = sphere(40, 20);
    add(flat, std::vector<uint32_t>(flat.faceCount(), 0));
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

// The default list as the program plans it (gfx/cached_list): one load per
// vertex not resident, one gsSP1Triangle a face. The planner takes 16-bit
// faces, so a mesh beyond 65,535 faces is planned in pieces of that many,
// each starting with an empty buffer; a face with a corner past 65,535 is
// counted as the default list would load it, three loads.
Cost defaultListCost(const Mesh& m) {
    Cost c;
    std::vector<vorla::Face> faces;
    vorla::ObjectList list;
    auto plan = [&] {
        if (faces.empty()) return;
        vorla::planCachedList(faces.data(), uint16_t(faces.size()), false, list);
        vorla::ListCost cost;
        vorla::addListCost(list, cost);
        c.loads += cost.loads;
        c.transfers += cost.vertices;
        c.triangleCommands += cost.triangleCommands;
        faces.clear();
    };
    for (uint32_t f = 0; f < m.faceCount(); ++f) {
        const uint32_t* k = &m.corners[std::size_t(f) * 3];
        if (k[0] > 0xFFFF || k[1] > 0xFFFF || k[2] > 0xFFFF) {
            c.loads += 3;
            c.transfers += 3;
            ++c.triangleCommands;
            continue;
        }
        faces.push_back(vorla::Face{uint16_t(k[0]), uint16_t(k[1]), uint16_t(k[2]), 0});
        if (faces.size() == 0xFFFF) plan();
    }
    plan();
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
    if (!vorla::planBatchedList(m.corners.data(), m.faceCount(), m.vertexCount(), rules, false, list) ||
        !vorla::replayList(list, uint32_t(list.entryVertex.size()), rules.bufferSize, replay) ||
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
    for (auto [w, h] : {std::pair{8, 8}, {16, 4}, {24, 24}, {40, 10}, {60, 30}, {100, 100}, {6, 120}})
        generated.push_back(grid(w, h));
    for (auto [s, r] : {std::pair{16, 8}, {32, 16}, {48, 24}, {96, 64}}) generated.push_back(sphere(s, r));
    for (auto [s, r] : {std::pair{12, 4}, {32, 20}, {64, 8}}) generated.push_back(cylinder(s, r));
    for (auto [s, r] : {std::pair{24, 12}, {48, 24}}) generated.push_back(torus(s, r));
    for (int n : {4, 10, 24}) generated.push_back(subdividedCube(n));
    generated.push_back(character());
    generated.push_back(character());
    // Triangle soup, a small share as in exported models: loose faces, and a
    // few faces over a shared pool of vertices in no order.
    generated.push_back(looseFaces(1000, 7));
    generated.push_back(soup(60, 200, 11));
}

void report(const char* title, const std::vector<Mesh>& meshes, bool& allMet) {

    const struct {
        const char* name;
        BufferRules rules;
        double commandTarget, transferTarget;
    } profiles[] = {{"f3d", vorla::microcodeRules(vorla::Microcode::f3d), 1.12, 1.25}, {"f3dex2", vorla::microcodeRules(vorla::Microcode::f3dex2), 0.56, 1.10}};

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

// FNV-1a, 64 bits, over every field of every plan in turn.
struct PlanHash {
    uint64_t value = 1469598103934665603ull;
    void add(uint64_t x, unsigned bytes) {
        for (unsigned i = 0; i < bytes; ++i) {
            value ^= (x >> (8 * i)) & 0xFF;
            value *= 1099511628211ull;
        }
    }
    void add(const vorla::ObjectList& list) {
        add(list.commands.size(), 4);
        for (const vorla::GfxCommand& c : list.commands) {
            add(uint8_t(c.op), 1);
            add(c.count, 1);
            add(c.slot, 1);
            add(c.first, 4);
            for (uint8_t s : c.slots) add(s, 1);
        }
        add(list.entryVertex.size(), 4);
        for (uint32_t v : list.entryVertex) add(v, 4);
    }
};

void printPlanHashes(const char* title, const std::vector<Mesh>& meshes) {
    vorla::ObjectList list;
    for (const auto& [name, rules] : {std::pair{"f3d", vorla::microcodeRules(vorla::Microcode::f3d)}, std::pair{"f3dex2", vorla::microcodeRules(vorla::Microcode::f3dex2)}}) {
        PlanHash hash;
        for (const Mesh& m : meshes) {
            for (bool mirrored : {false, true}) {
                if (!vorla::planBatchedList(m.corners.data(), m.faceCount(), m.vertexCount(), rules, mirrored, list)) {
                    std::fprintf(stderr, "%s: the buffer is refused\n", m.name.c_str());
                    std::exit(1);
                }
                hash.add(list);
            }
        }
        std::printf("%-8s %-10s %4zu meshes  %016llx\n", title, name, meshes.size(), (unsigned long long)hash.value);
    }
}

// The fewest commands any list can have: every face drawn (in pairs where
// the microcode draws pairs) and every used vertex loaded, at most a
// buffer's worth a load. Vertex transfers are bounded by the used vertices
// alone (1.000 a used vertex).
uint64_t commandBound(const Mesh& m, const BufferRules& rules) {
    const uint64_t used = usedVertices(m);
    return triangleCommandsFor(m.faceCount(), rules.twoTriangles) + (used + rules.bufferSize - 1) / rules.bufferSize;
}

// One row a scene and one for all: faces, used vertices, then per microcode
// the planner's transfers per used vertex and commands per triangle, each
// followed by its lower bound in brackets.
void printPerScene(int argc, char** argv) {
    const BufferRules profiles[] = {vorla::microcodeRules(vorla::Microcode::f3dex2), vorla::microcodeRules(vorla::Microcode::f3d)};
    struct Row {
        Cost planned[2];
        uint64_t bound[2] = {0, 0};
        std::size_t meshes = 0;
    };
    auto add = [&](Row& row, const Mesh& m, vorla::ObjectList& list, vorla::ReplayResult& replay) {
        ++row.meshes;
        for (int p = 0; p < 2; ++p) {
            Cost c = plannerCost(m, profiles[p], list, replay);
            c.triangles = m.faceCount();
            c.usedVertices = usedVertices(m);
            row.planned[p].add(c);
            row.bound[p] += commandBound(m, profiles[p]);
        }
    };
    auto print = [](const std::string& name, const Row& row) {
        const Cost& a = row.planned[0];
        auto bound = [&](int p) { return a.triangles ? double(row.bound[p]) / double(a.triangles) : 0.0; };
        std::printf("| %s | %zu | %llu | %llu | %.3f (1.000) | %.3f (%.3f) | %.3f (1.000) | %.3f (%.3f) |\n", name.c_str(),
                    row.meshes, (unsigned long long)a.triangles, (unsigned long long)a.usedVertices,
                    row.planned[0].transfersPerVertex(), row.planned[0].commandsPerTriangle(), bound(0),
                    row.planned[1].transfersPerVertex(), row.planned[1].commandsPerTriangle(), bound(1));
    };
    std::printf("| scene | meshes | faces | used vertices | f3dex2 xfer/vtx (bound) | f3dex2 cmd/tri (bound) | f3d xfer/vtx "
                "(bound) | f3d cmd/tri (bound) |\n|---|---:|---:|---:|---:|---:|---:|---:|\n");
    Row total;
    vorla::ObjectList list;
    vorla::ReplayResult replay;
    std::vector<uint8_t> bytes;
    for (int i = 1; i < argc; ++i) {
        std::vector<Mesh> meshes;
        if (!readFile(argv[i], bytes)) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            std::exit(1);
        }
        readMeshes(bytes, argv[i], meshes);
        Row row;
        for (const Mesh& m : meshes) {
            add(row, m, list, replay);
            add(total, m, list, replay);
        }
        print(argv[i], row);
    }
    print("all " + std::to_string(argc - 1) + " scenes", total);
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The planner alone: the scenes are read first, then each microcode plans
// every mesh `rounds` times; the processor time of that, per face planned.
void printPlanTime(int rounds, int argc, char** argv) {
    std::vector<Mesh> meshes;
    std::vector<uint8_t> bytes;
    for (int i = 0; i < argc; ++i)
        if (readFile(argv[i], bytes)) readMeshes(bytes, argv[i], meshes);
    uint64_t faces = 0;
    for (const Mesh& m : meshes) faces += m.faceCount();
    vorla::ObjectList list;
    for (const auto& [name, rules] : {std::pair{"f3d", vorla::microcodeRules(vorla::Microcode::f3d)}, std::pair{"f3dex2", vorla::microcodeRules(vorla::Microcode::f3dex2)}}) {
        uint64_t commands = 0;
        const double start = processSeconds();
        for (int r = 0; r < rounds; ++r)
            for (const Mesh& m : meshes) {
                if (!vorla::planBatchedList(m.corners.data(), m.faceCount(), m.vertexCount(), rules, false, list)) std::exit(1);
                commands += list.commands.size();
            }
        const double seconds = processSeconds() - start;
        std::printf("%-8s %zu meshes, %llu faces, %d rounds: %.3f us per face (%llu commands)\n", name, meshes.size(),
                    (unsigned long long)faces, rounds, faces ? seconds * 1e6 / double(faces * uint64_t(rounds)) : 0.0,
                    (unsigned long long)commands);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--plan-time") == 0) {
        printPlanTime(std::max(1, std::atoi(argv[2])), argc - 3, argv + 3);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--per-scene") == 0) {
        printPerScene(argc - 1, argv + 1);
        return 0;
    }
    const bool planHash = argc > 1 && std::strcmp(argv[1], "--plan-hash") == 0;
    if (planHash) {
        --argc;
        ++argv;
    }
    std::vector<Mesh> scenes, generated;
    collect(scenes, generated, argc, argv);
    if (planHash) {
        printPlanHashes("scenes", scenes);
        printPlanHashes("generated", generated);
        return 0;
    }
    std::vector<Mesh> exported;
    if (argc <= 1) collectExported(exported);
    bool scenesMet = true, generatedMet = true, allMet = true, exportedMet = true;
    report("scenes (example, fixtures, packaged samples)", scenes, scenesMet);
    std::printf("\n%s\n", scenesMet ? "all targets met over the scenes" : "some targets NOT met over the scenes");
    if (generated.empty()) return 0;
    uint64_t soupFaces = 0, generatedFaces = 0;
    for (const Mesh& m : generated) {
        generatedFaces += m.faceCount();
        if (m.name.rfind("soup", 0) == 0 || m.name.rfind("loose", 0) == 0) soupFaces += m.faceCount();
    }
    report("generated meshes (grids, spheres, cylinders, tori, cubes, characters, soup)", generated, generatedMet);
    std::printf("\n%s; random soup is %.1f %% of the triangles\n",
                generatedMet ? "all targets met over the generated meshes" : "some targets NOT met over the generated meshes",
                100.0 * double(soupFaces) / double(generatedFaces));
    std::vector<Mesh> all = scenes;
    all.insert(all.end(), generated.begin(), generated.end());
    report("scenes and generated meshes together", all, allMet);
    std::printf("\n%s\n", allMet ? "all targets met over both together" : "some targets NOT met over both together");
    report("exported-like meshes, split at hard edges as -g splits them (2,000 to 50,000 triangles)", exported,
           exportedMet);
    std::printf("\n%s\n", exportedMet ? "all targets met over the exported-like meshes"
                                       : "some targets NOT met over the exported-like meshes");
    return 0;
}
