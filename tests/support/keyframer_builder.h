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

// A chunk's body without its 6-byte header.
inline Bytes bodyOf(const Chunk& c) {
    Bytes b = c.bytes();
    return Bytes(b.begin() + 6, b.end());
}

}  // namespace scene
