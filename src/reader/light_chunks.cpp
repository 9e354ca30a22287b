// The scene's lights: chunk bodies decoded, and the scan that finds them.
#include "reader/light_chunks.h"

#include <algorithm>
#include <cmath>

#include "common/names.h"
#include "reader/chunk_ids.h"
#include "reader/colour_chunks.h"

namespace vorla {

namespace {

// Light bodies hold a few dozen bytes (an exclusion list of object names
// makes them longer); one larger than this is read this far.
constexpr std::size_t kMaxLightBody = 1 << 20;
constexpr std::size_t kObjectNameMax = 64;

struct ColourF {
    float r = 1.0f, g = 1.0f, b = 1.0f;
};

bool finite3(float a, float b, float c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

Vec3f loadVec3(const uint8_t* p) { return Vec3f{loadF32(p), loadF32(p + 4), loadF32(p + 8)}; }

// The colour of a colour sub-chunk of the plain or the gamma-corrected
// kinds; `tooShort` when its payload does not hold the colour its kind says.
enum class ColourKind : uint8_t { none, colour, tooShort };
ColourKind colourOf(const SubChunk& c, bool gammaCorrected, ColourF& out) {
    switch (colourPayload(c, gammaCorrected)) {
    case ColourPayload::bytes:
        out = ColourF{c.payload[0] / 255.0f, c.payload[1] / 255.0f, c.payload[2] / 255.0f};
        return ColourKind::colour;
    case ColourPayload::floats:
        out = ColourF{loadF32(c.payload), loadF32(c.payload + 4), loadF32(c.payload + 8)};
        return ColourKind::colour;
    case ColourPayload::tooShort: return ColourKind::tooShort;
    case ColourPayload::none: break;
    }
    return ColourKind::none;
}

// What the colour sub-chunks among a body's sub-chunks give: the first
// plain one, else the first gamma-corrected one.
struct ColourChoice {
    bool plain = false, gamma = false, tooShort = false;
    ColourF plainColour, gammaColour;

    void offer(const SubChunk& c) {
        ColourF colour;
        ColourKind kind = colourOf(c, false, colour);
        if (kind == ColourKind::colour && !plain) {
            plain = true;
            plainColour = colour;
        }
        if (kind == ColourKind::none) {
            kind = colourOf(c, true, colour);
            if (kind == ColourKind::colour && !gamma) {
                gamma = true;
                gammaColour = colour;
            }
        }
        tooShort = tooShort || kind == ColourKind::tooShort;
    }
    bool given() const { return plain || gamma; }
    ColourF colour() const { return plain ? plainColour : gamma ? gammaColour : ColourF{}; }
};

// A component 0..1 times the multiplier as a byte, clamped to 0..255.
uint8_t scaledByte(float component, float multiplier) { return colourByte(component * multiplier); }

}  // namespace

LightRead decodeLight(const uint8_t* body, std::size_t size, SceneLight& out) {
    out = SceneLight{};
    if (body == nullptr || size < 12) return LightRead::tooShort;
    out.position = loadVec3(body);
    ColourChoice colour;
    float multiplier = 1.0f;
    bool off = false;
    SubChunks chunks(body + 12, size - 12);
    SubChunk c{};
    while (chunks.next(c)) {
        switch (c.id) {
        case chunk_id::kSpotlight:
            if (c.size < 20) return LightRead::tooShort;
            out.spot = true;
            out.target = loadVec3(c.payload);
            out.hotspot = loadF32(c.payload + 12);
            out.falloff = loadF32(c.payload + 16);
            break;
        case chunk_id::kLightOff: off = true; break;
        case chunk_id::kRangeStart:
            if (c.size < 4) return LightRead::tooShort;
            out.rangeStart = loadF32(c.payload);
            break;
        case chunk_id::kRangeEnd:
            if (c.size < 4) return LightRead::tooShort;
            out.ranged = true;
            out.rangeEnd = loadF32(c.payload);
            break;
        case chunk_id::kMultiplier:
            if (c.size < 4) return LightRead::tooShort;
            multiplier = loadF32(c.payload);
            break;
        default: colour.offer(c); break;
        }
    }
    if (!chunks.complete() || colour.tooShort) return LightRead::tooShort;
    const ColourF rgb = colour.colour();
    const bool finite = finite3(out.position.x, out.position.y, out.position.z) &&
                        finite3(out.target.x, out.target.y, out.target.z) && finite3(rgb.r, rgb.g, rgb.b) &&
                        finite3(out.hotspot, out.falloff, multiplier) && std::isfinite(out.rangeStart) &&
                        std::isfinite(out.rangeEnd);
    if (!finite) return LightRead::notFinite;
    out.colour = LightColour{scaledByte(rgb.r, multiplier), scaledByte(rgb.g, multiplier), scaledByte(rgb.b, multiplier)};
    return off ? LightRead::off : LightRead::on;
}

LightRead decodeAmbient(const uint8_t* body, std::size_t size, LightColour& out) {
    out = LightColour{};
    ColourChoice colour;
    SubChunks chunks(body, size);
    SubChunk c{};
    while (chunks.next(c)) colour.offer(c);
    if (!colour.given()) return LightRead::on;  // black
    const ColourF rgb = colour.colour();
    if (!finite3(rgb.r, rgb.g, rgb.b)) return LightRead::notFinite;
    out = LightColour{colourByte(rgb.r), colourByte(rgb.g), colourByte(rgb.b)};
    return LightRead::on;
}

namespace {

// One level of the chunk tree: the chunks between `at` and `end` (both
// within the file).
struct ChunkHeader {
    uint16_t id = 0;
    uint64_t bodyStart = 0, bodyEnd = 0;  // the body, cut at the end of what holds it
    bool cut = false;                     // its length reaches past what holds it
};

// The header at `at` inside [at, end); false when none fits there (the end,
// or a length below 6).
bool headerAt(InputFile& in, uint64_t at, uint64_t end, ChunkHeader& out) {
    uint8_t bytes[6];
    if (end < at || end - at < sizeof bytes || !in.seekTo(at) || !in.readExact(bytes, sizeof bytes)) return false;
    const uint32_t length = loadU32(bytes + 2);
    if (length < sizeof bytes) return false;
    out.id = loadU16(bytes);
    out.bodyStart = at + sizeof bytes;
    out.cut = length > end - at;
    out.bodyEnd = out.cut ? end : at + length;
    return true;
}

// The body of `chunk` as bytes, at most `limit` of them.
bool readBody(InputFile& in, const ChunkHeader& chunk, std::size_t limit, std::vector<uint8_t>& out) {
    const uint64_t size = std::min<uint64_t>(chunk.bodyEnd - chunk.bodyStart, limit);
    out.resize(static_cast<std::size_t>(size));
    if (!in.seekTo(chunk.bodyStart)) return false;
    return out.empty() || in.readExact(out.data(), out.size());
}

void scanObjectBlock(InputFile& in, const ChunkHeader& block, std::vector<uint8_t>& body, LightScan& out) {
    // The name: bytes up to its NUL, inside the block.
    std::string name;
    uint64_t at = block.bodyStart;
    if (!in.seekTo(at)) return;
    for (;;) {
        if (at >= block.bodyEnd) return;  // no terminator: nothing follows the name
        const int byte = in.readByte();
        ++at;
        if (byte <= 0) break;
        if (name.size() < kObjectNameMax) name.push_back(identifierByte(static_cast<char>(byte)));
    }
    ChunkHeader chunk;
    for (; headerAt(in, at, block.bodyEnd, chunk); at = chunk.bodyEnd) {
        if (chunk.id != chunk_id::kLight) continue;
        SceneLight light;
        LightRead read = LightRead::tooShort;
        if (readBody(in, chunk, kMaxLightBody, body)) read = decodeLight(body.data(), body.size(), light);
        if (chunk.cut && read != LightRead::notFinite) read = LightRead::tooShort;
        if (read == LightRead::on) {
            out.lighting.lights.push_back(light);
            out.lightNames.push_back(name);
        }
        if (read == LightRead::tooShort || read == LightRead::notFinite) out.leftOut.push_back({name, read, false});
    }
}

void scanEditor(InputFile& in, const ChunkHeader& editor, std::vector<uint8_t>& body, LightScan& out) {
    ChunkHeader chunk;
    for (uint64_t at = editor.bodyStart; headerAt(in, at, editor.bodyEnd, chunk); at = chunk.bodyEnd) {
        if (chunk.id == chunk_id::kObjectBlock) {
            scanObjectBlock(in, chunk, body, out);
        } else if (chunk.id == chunk_id::kAmbientLight && !out.lighting.ambientGiven) {
            LightColour ambient;
            LightRead read = LightRead::tooShort;
            if (readBody(in, chunk, kMaxLightBody, body)) read = decodeAmbient(body.data(), body.size(), ambient);
            if (read == LightRead::on) {
                out.lighting.ambientGiven = true;
                out.lighting.ambient = ambient;
            } else {
                out.leftOut.push_back({"", read, true});
            }
        }
    }
}

}  // namespace

void scanSceneLights(InputFile& in, LightScan& out) {
    out = LightScan{};
    std::vector<uint8_t> body;
    ChunkHeader main;
    if (headerAt(in, 0, in.size(), main) && main.id == chunk_id::kMain) {
        ChunkHeader chunk;
        for (uint64_t at = main.bodyStart; headerAt(in, at, main.bodyEnd, chunk); at = chunk.bodyEnd) {
            if (chunk.id == chunk_id::kKeyframer) break;
            if (chunk.id == chunk_id::kEditor) scanEditor(in, chunk, body, out);
        }
    }
    (void)in.seekTo(0);
}

}  // namespace vorla
