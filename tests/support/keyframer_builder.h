// Keyframer chunks (0xB000 and its nodes and tracks) for scene_builder.h's
// byte streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene_builder.h"

namespace scene {

// One key: its frame, its value (3 floats, 4 for rotation: the angle, then
// the axis; none for hide) and the spline parameters it stores, as pairs of
// flag bit and value (0x01 tension, 0x02 continuity, 0x04 bias, 0x08 ease
// to, 0x10 ease from), written in the order of the bits.
struct Key {
    uint32_t frame;
    std::vector<float> value;
    std::vector<std::pair<uint16_t, float>> spline = {};
};

inline Chunk track(uint16_t id, const std::vector<Key>& keys, std::optional<uint32_t> count = std::nullopt) {
    Bytes p;
    putU16(p, 0);
    putU32(p, 0);
    putU32(p, 0);
    putU32(p, count ? *count : static_cast<uint32_t>(keys.size()));
    for (const Key& k : keys) {
        putU32(p, k.frame);
        uint16_t flags = 0;
        for (const auto& s : k.spline) flags = static_cast<uint16_t>(flags | s.first);
        putU16(p, flags);
        for (uint16_t bit = 1; bit <= 0x10; bit = static_cast<uint16_t>(bit << 1)) {
            for (const auto& s : k.spline) {
                if (s.first == bit) putF32(p, s.second);
            }
        }
        for (const float v : k.value) putF32(p, v);
    }
    return Chunk(id, std::move(p));
}
inline Chunk positionTrack(const std::vector<Key>& keys) { return track(0xB020, keys); }
inline Chunk rotationTrack(const std::vector<Key>& keys) { return track(0xB021, keys); }
inline Chunk scaleTrack(const std::vector<Key>& keys) { return track(0xB022, keys); }
inline Chunk hideTrack(const std::vector<uint32_t>& frames) {
    std::vector<Key> keys;
    for (const uint32_t f : frames) keys.push_back(Key{f, {}});
    return track(0xB029, keys);
}

inline Chunk nodeId(uint16_t id) {
    Bytes p;
    putU16(p, id);
    return Chunk(0xB030, std::move(p));
}
inline Chunk nodeHeader(const std::string& name, uint16_t parent = 0xFFFF) {
    Bytes p;
    putName(p, name);
    putU16(p, 0);
    putU16(p, 0);
    putU16(p, parent);
    return Chunk(0xB010, std::move(p));
}
inline Chunk instanceName(const std::string& name) { return nameChunk(0xB011, name); }
inline Chunk pivot(float x, float y, float z) { return floatsChunk(0xB013, {x, y, z}); }
inline Chunk segment(uint32_t first, uint32_t last) {
    Bytes p;
    putU32(p, first);
    putU32(p, last);
    return Chunk(0xB008, std::move(p));
}
inline Chunk currentFrame(uint32_t frame) {
    Bytes p;
    putU32(p, frame);
    return Chunk(0xB009, std::move(p));
}
inline Chunk keyframerHeader(uint32_t length) {
    Bytes p;
    putU16(p, 5);
    putName(p, "MAXSCENE");
    putU32(p, length);
    return Chunk(0xB00A, std::move(p));
}

// A node chunk (0xB002 object, 0xB003 camera, ...): its id, its header and
// the other sub-chunks given.
inline Chunk node(uint16_t id, const std::string& name, uint16_t parent, std::vector<Chunk> subs,
                  uint16_t chunkId = 0xB002) {
    std::vector<Chunk> all{nodeId(id), nodeHeader(name, parent)};
    for (Chunk& c : subs) all.push_back(std::move(c));
    return Chunk(chunkId, {}, std::move(all));
}

inline Chunk keyframerOf(std::vector<Chunk> subs) { return Chunk(kKeyframer, {}, std::move(subs)); }

// The corners of the box from `low` to `high`, corner k taking high x when
// bit 0 of k is set, high y for bit 1, high z for bit 2; and its twelve
// triangles, counter-clockwise seen from outside.
inline std::vector<V3> boxCorners(V3 low, V3 high) {
    std::vector<V3> out;
    for (int k = 0; k < 8; ++k) out.push_back({k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z});
    return out;
}
inline std::vector<Tri> boxCornerFaces() {
    return {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
}

// A mesh object whose local axes chunk holds `axes` (X, Y, Z axis, origin).
inline Chunk meshWithAxes(const std::string& name, const std::vector<V3>& vs, const std::vector<Tri>& fs,
                          const std::vector<float>& axes) {
    Bytes p;
    for (const float f : axes) putF32(p, f);
    return object(name, {triMesh({vertexList(vs), Chunk(kLocalAxes, p), faceList(fs)})});
}

// A scene of every kind of thing the poses take: a dummy at the root, a mesh
// saved turned and moved (its local axes) with a pivot, a child of it, an
// instance of that child under the dummy, keys of every spline parameter
// with ease, tracks that begin after the segment does, turns about slanted
// axes. Segment 0..100.
inline Bytes riggedScene() {
    const std::vector<V3> quad{{20, -5, 0}, {40, -5, 0}, {40, 5, 10}, {20, 5, 10}};
    const std::vector<V3> cube{{-3, -3, -3}, {3, -3, -3}, {3, 3, -3}, {-3, 3, -3},
                               {-3, -3, 3},  {3, -3, 3},  {3, 3, 3},  {-3, 3, 3}};
    const std::vector<Tri> faces{{0, 1, 2}, {0, 2, 3}};
    const auto tcb = [](float t, float c, float b) {
        return std::vector<std::pair<uint16_t, float>>{{0x01, t}, {0x02, c}, {0x04, b}};
    };
    return mainChunk({
        editor({meshWithAxes("arm", quad, faces, {0, 1, 0, -1, 0, 0, 0, 0, 1, 30, 0, 0}),
                meshWithAxes("box", cube, faces, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})}),
        keyframerOf({
            keyframerHeader(100), segment(0, 100), currentFrame(0),
            node(0, "$$$DUMMY", 0xFFFF,
                 {instanceName("rig"),
                  positionTrack({Key{5, {0, 0, 0}}, Key{30, {50, 0, 0}, tcb(0.3f, -0.4f, 0.5f)},
                                 Key{60, {50, 40, 0}, {{0x08, 0.6f}, {0x10, 0.3f}}}, Key{90, {0, 40, 20}, {{0x08, 0.8f}}}}),
                  rotationTrack({Key{0, {0, 0, 0, 1}}, Key{40, {1.2f, 0, 0, 1}, tcb(-0.2f, 0.3f, -0.6f)},
                                 Key{80, {2.0f, 1, 1, 0}, {{0x10, 0.5f}}}})}),
            node(1, "arm", 0,
                 {pivot(5, 2, 0), positionTrack({Key{0, {10, 0, 0}}}),
                  rotationTrack({Key{10, {0.5f, 0, 1, 0}}, Key{35, {0.8f, 1, 0, 1}, tcb(0.1f, 0.2f, 0.3f)},
                                 Key{50, {-1.5f, 0, 0, 1}, {{0x08, 0.4f}}}, Key{100, {0.7f, 1, 2, 3}}}),
                  scaleTrack({Key{20, {1, 1, 1}}, Key{70, {2, 1, 0.5f}, tcb(0.5f, 0, 0)}, Key{95, {1, 1.5f, 1}}})}),
            node(2, "box", 1,
                 {pivot(0, 0, -3), positionTrack({Key{0, {30, 10, 0}}, Key{50, {30, -10, 5}, tcb(0, 0.7f, 0)},
                                                  Key{100, {30, 10, 0}}})}),
            node(3, "box", 0,
                 {instanceName("box2"), positionTrack({Key{0, {-20, 0, 0}}}),
                  rotationTrack({Key{0, {3.0f, 0, 0, 1}}, Key{60, {3.0f, 0, 0, 1}}})}),
        }),
    }).bytes();
}

// The body of the first keyframer chunk under a file's main chunk, or
// nothing.
inline Bytes keyframerBody(const Bytes& file) {
    const auto u16 = [&file](std::size_t at) { return static_cast<uint16_t>(file[at] | file[at + 1] << 8); };
    const auto u32 = [&u16](std::size_t at) { return uint32_t{u16(at)} | uint32_t{u16(at + 2)} << 16; };
    std::size_t at = 6;
    while (at + 6 <= file.size()) {
        const uint32_t length = u32(at + 2);
        if (length < 6 || length > file.size() - at) break;
        if (u16(at) == kKeyframer) return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at) + 6,
                                                file.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return {};
}

// A chunk's body without its 6-byte header.
inline Bytes bodyOf(const Chunk& c) {
    Bytes b = c.bytes();
    return Bytes(b.begin() + 6, b.end());
}

}  // namespace scene
