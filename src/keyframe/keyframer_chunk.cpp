#include "keyframe/keyframer_chunk.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/input.h"

namespace vorla {

namespace {

// A window [pos, end) of the bytes; every read checks that it stays inside.
struct Span {
    const uint8_t* base;
    std::size_t pos, end;

    std::size_t left() const { return end - pos; }
    bool u16(uint16_t& v) {
        if (left() < 2) return false;
        v = loadU16(base + pos);
        pos += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (left() < 4) return false;
        v = loadU32(base + pos);
        pos += 4;
        return true;
    }
    bool f32(float& v) {
        if (left() < 4) return false;
        v = loadF32(base + pos);
        pos += 4;
        return true;
    }
    bool skip(std::size_t n) {
        if (left() < n) return false;
        pos += n;
        return true;
    }
    // A NUL-terminated string; false when no NUL comes before the end.
    bool text(std::string& s) {
        const uint8_t* const from = base + pos;
        const uint8_t* const nul = static_cast<const uint8_t*>(std::memchr(from, 0, left()));
        if (nul == nullptr) return false;
        s.assign(reinterpret_cast<const char*>(from), static_cast<std::size_t>(nul - from));
        pos += s.size() + 1;
        return true;
    }
};

struct SubChunk {
    uint16_t id;
    std::size_t start;  // offset of the header
    Span body;
};

// The next sub-chunk of `outer`; false (and `outer` left as it was) when its
// header or its length does not fit in what is left.
bool nextChunk(Span& outer, SubChunk& chunk) {
    if (outer.left() < 6) return false;
    const uint16_t id = loadU16(outer.base + outer.pos);
    const uint32_t length = loadU32(outer.base + outer.pos + 2);
    if (length < 6 || length > outer.left()) return false;
    chunk.id = id;
    chunk.start = outer.pos;
    chunk.body = Span{outer.base, outer.pos + 6, outer.pos + length};
    outer.pos += length;
    return true;
}

bool finite(const TrackKey& key, int values) {
    if (!std::isfinite(key.tension) || !std::isfinite(key.continuity) || !std::isfinite(key.bias) ||
        !std::isfinite(key.easeTo) || !std::isfinite(key.easeFrom)) {
        return false;
    }
    for (int i = 0; i < values; ++i) {
        if (!std::isfinite(key.value[i])) return false;
    }
    return true;
}

// A track chunk's body; `values` floats a key (0 for the hide track).
bool readTrack(Span body, int values, KeyTrack& track) {
    uint32_t count = 0;
    if (!body.u16(track.flags) || !body.skip(8) || !body.u32(count)) return false;
    // Each key takes at least its frame, its flags and its value: a count
    // that cannot fit in the chunk is refused before anything is reserved.
    const std::size_t smallest = 6 + 4 * static_cast<std::size_t>(values);
    if (count > body.left() / smallest) return false;
    track.keys.clear();
    track.keys.reserve(count);
    for (uint32_t k = 0; k < count; ++k) {
        TrackKey key;
        uint16_t spline = 0;
        if (!body.u32(key.frame) || !body.u16(spline)) return false;
        float* const parameters[5] = {&key.tension, &key.continuity, &key.bias, &key.easeTo, &key.easeFrom};
        for (int bit = 0; bit < 5; ++bit) {
            if ((spline & (1u << bit)) != 0 && !body.f32(*parameters[bit])) return false;
        }
        for (int i = 0; i < values; ++i) {
            if (!body.f32(key.value[i])) return false;
        }
        if (!finite(key, values)) {
            ++track.nonFiniteKeys;
            continue;
        }
        track.keys.push_back(key);
    }
    // Keys out of frame order are put in order; of keys at one frame the last
    // one stored counts, except that a rotation's turns all add up (see
    // keyframe/spline.h), which the caller's accumulation sees in this order.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const TrackKey& a, const TrackKey& b) { return a.frame < b.frame; });
    return true;
}

NodeKind kindOf(uint16_t id) {
    switch (id) {
        case 0xB001: return NodeKind::ambient;
        case 0xB003: return NodeKind::camera;
        case 0xB004: return NodeKind::cameraTarget;
        case 0xB005: return NodeKind::omniLight;
        case 0xB006: return NodeKind::spotTarget;
        case 0xB007: return NodeKind::spotLight;
        default: return NodeKind::object;
    }
}

bool isNodeChunk(uint16_t id) { return id >= 0xB001 && id <= 0xB007; }

// A node chunk's body; false with `failedAt` set when a sub-chunk is cut.
bool readNode(Span body, KeyframeNode& node, std::size_t& failedAt) {
    const bool placesOnly = node.kind != NodeKind::object;
    SubChunk c{};
    while (body.left() > 0) {
        if (!nextChunk(body, c)) {
            failedAt = body.pos;
            return false;
        }
        bool ok = true;
        switch (c.id) {
            case 0xB030: ok = c.body.u16(node.id); break;
            case 0xB010:
                ok = c.body.text(node.name) && c.body.u16(node.flags1) && c.body.u16(node.flags2) &&
                     c.body.u16(node.parentId);
                node.hasHeader = ok;
                break;
            case 0xB011: ok = c.body.text(node.instance); break;
            case 0xB013:
                ok = c.body.f32(node.pivot[0]) && c.body.f32(node.pivot[1]) && c.body.f32(node.pivot[2]);
                for (float& p : node.pivot) {
                    if (!std::isfinite(p)) p = 0.0f;
                }
                break;
            case 0xB020: ok = readTrack(c.body, 3, node.position); break;
            // Camera and light nodes place their children by their position
            // alone; their other tracks are read over.
            case 0xB021:
                if (!placesOnly) ok = readTrack(c.body, 4, node.rotation);
                break;
            case 0xB022:
                if (!placesOnly) ok = readTrack(c.body, 3, node.scale);
                break;
            case 0xB029:
                if (!placesOnly) {
                    KeyTrack hide;
                    ok = readTrack(c.body, 0, hide);
                    node.hasHideTrack = ok;
                }
                break;
            default: break;
        }
        if (!ok) {
            failedAt = c.start;
            return false;
        }
    }
    return true;
}

}  // namespace

KeyframerRead readKeyframer(const uint8_t* data, std::size_t size) {
    KeyframerRead result;
    Keyframer& kf = result.keyframer;
    Span body{data, 0, size};
    SubChunk c{};
    uint16_t sequence = 0;
    while (body.left() > 0) {
        if (!nextChunk(body, c)) {
            result.status = KeyframerStatus::cut;
            result.failedAt = body.pos;
            return result;
        }
        bool ok = true;
        if (c.id == 0xB00A) {
            ok = c.body.u16(kf.revision) && c.body.text(kf.name) && c.body.u32(kf.animationLength);
        } else if (c.id == 0xB008) {
            ok = c.body.u32(kf.segmentFirst) && c.body.u32(kf.segmentLast);
            kf.hasSegment = ok;
        } else if (c.id == 0xB009) {
            ok = c.body.u32(kf.currentFrame);
            kf.hasCurrentFrame = ok;
        } else if (isNodeChunk(c.id)) {
            KeyframeNode node;
            node.kind = kindOf(c.id);
            node.id = sequence++;
            std::size_t failedAt = 0;
            if (!readNode(c.body, node, failedAt)) {
                result.status = KeyframerStatus::cut;
                result.failedAt = failedAt;
                return result;
            }
            kf.nodes.push_back(std::move(node));
        }
        if (!ok) {
            result.status = KeyframerStatus::cut;
            result.failedAt = c.start;
            return result;
        }
    }
    return result;
}

}  // namespace vorla
