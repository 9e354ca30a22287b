// Builds .3ds byte streams chunk by chunk: a chunk is its id, its payload and
// its sub-chunks; the length field is worked out unless a test sets it.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace scene {

using Bytes = std::vector<uint8_t>;

inline void putU16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void putU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void putF32(Bytes& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    putU32(b, v);
}
inline void putFloats(Bytes& b, std::initializer_list<float> fs) {
    for (const float f : fs) putF32(b, f);
}
// The name and its NUL. Sized first and copied, rather than inserted from
// the string's range, which g++ 12 at -O3 takes for a copy out of bounds.
inline void putName(Bytes& b, const std::string& s) {
    const std::size_t at = b.size();
    b.resize(at + s.size() + 1);
    if (!s.empty()) std::memcpy(b.data() + at, s.data(), s.size());
}

struct Chunk {
    uint16_t id = 0;
    Bytes payload;
    std::vector<Chunk> children;
    std::optional<uint32_t> length;  // a deliberately wrong length field

    Chunk() = default;
    Chunk(uint16_t chunkId, Bytes data = {}, std::vector<Chunk> subs = {})
        : id(chunkId), payload(std::move(data)), children(std::move(subs)) {}

    Chunk& withLength(uint32_t value) {
        length = value;
        return *this;
    }

    void appendTo(Bytes& out) const {
        const std::size_t start = out.size();
        putU16(out, id);
        putU32(out, 0);
        out.insert(out.end(), payload.begin(), payload.end());
        for (const Chunk& c : children) c.appendTo(out);
        const uint32_t value = length ? *length : static_cast<uint32_t>(out.size() - start);
        for (int i = 0; i < 4; ++i) out[start + 2 + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    Bytes bytes() const {
        Bytes out;
        appendTo(out);
        return out;
    }
};

// A chunk whose payload is floats, or a name and its NUL, then sub-chunks.
inline Chunk floatsChunk(uint16_t id, std::initializer_list<float> fs, std::vector<Chunk> subs = {}) {
    Bytes p;
    putFloats(p, fs);
    return Chunk(id, std::move(p), std::move(subs));
}
inline Chunk nameChunk(uint16_t id, const std::string& name, std::vector<Chunk> subs = {}) {
    Bytes p;
    putName(p, name);
    return Chunk(id, std::move(p), std::move(subs));
}

struct V3 {
    float x, y, z;
};
struct Tri {
    uint16_t a, b, c, flags = 7;
};
struct UV {
    float u, v;
};

// Chunk ids of the scene format.
enum : uint16_t {
    kMain = 0x4D4D,
    kEditor = 0x3D3D,
    kObject = 0x4000,
    kTriMesh = 0x4100,
    kVertexList = 0x4110,
    kFaceList = 0x4120,
    kFaceMaterial = 0x4130,
    kMapList = 0x4140,
    kLocalAxes = 0x4160,
    kMaterialEntry = 0xAFFF,
    kMaterialName = 0xA000,
    kTextureMap = 0xA200,
    kMapFileName = 0xA300,
    kKeyframer = 0xB000,
};

inline Chunk mainChunk(std::vector<Chunk> subs) { return Chunk(kMain, {}, std::move(subs)); }
inline Chunk editor(std::vector<Chunk> subs) { return Chunk(kEditor, {}, std::move(subs)); }
inline Chunk keyframer() { return Chunk(kKeyframer); }

// A whole scene file: the editor holding these chunks, then an empty keyframer.
inline Bytes sceneOf(std::vector<Chunk> editorChunks) {
    return mainChunk({editor(std::move(editorChunks)), keyframer()}).bytes();
}

inline Chunk object(const std::string& name, std::vector<Chunk> subs) { return nameChunk(kObject, name, std::move(subs)); }
inline Chunk triMesh(std::vector<Chunk> subs) { return Chunk(kTriMesh, {}, std::move(subs)); }

inline Chunk vertexList(const std::vector<V3>& vs, std::optional<uint16_t> count = std::nullopt) {
    Bytes p;
    putU16(p, count ? *count : static_cast<uint16_t>(vs.size()));
    for (const V3& v : vs) putFloats(p, {v.x, v.y, v.z});
    return Chunk(kVertexList, std::move(p));
}

inline Chunk faceList(const std::vector<Tri>& fs, std::vector<Chunk> subs = {},
                      std::optional<uint16_t> count = std::nullopt) {
    Bytes p;
    putU16(p, count ? *count : static_cast<uint16_t>(fs.size()));
    for (const Tri& f : fs) {
        putU16(p, f.a);
        putU16(p, f.b);
        putU16(p, f.c);
        putU16(p, f.flags);
    }
    return Chunk(kFaceList, std::move(p), std::move(subs));
}

inline Chunk mapList(const std::vector<UV>& uvs, std::optional<uint16_t> count = std::nullopt) {
    Bytes p;
    putU16(p, count ? *count : static_cast<uint16_t>(uvs.size()));
    for (const UV& t : uvs) putFloats(p, {t.u, t.v});
    return Chunk(kMapList, std::move(p));
}

inline Chunk localAxes() {
    Bytes p;
    for (int i = 0; i < 12; ++i) putF32(p, i == 0 || i == 4 || i == 8 ? 1.0f : 0.0f);
    return Chunk(kLocalAxes, std::move(p));
}

inline Chunk faceMaterial(const std::string& name, const std::vector<uint16_t>& faces) {
    Bytes p;
    putName(p, name);
    putU16(p, static_cast<uint16_t>(faces.size()));
    for (uint16_t f : faces) putU16(p, f);
    return Chunk(kFaceMaterial, std::move(p));
}

// The smoothing groups of a face list (inside it, after the faces): one
// 32-bit mask per face, in face order.
inline Chunk smoothingGroups(const std::vector<uint32_t>& masks) {
    Bytes p;
    for (uint32_t m : masks) putU32(p, m);
    return Chunk(0x4150, std::move(p));
}

inline Chunk materialName(const std::string& name) { return nameChunk(kMaterialName, name); }
inline Chunk mapFileName(const std::string& name) { return nameChunk(kMapFileName, name); }
inline Chunk textureMap(std::vector<Chunk> subs) { return Chunk(kTextureMap, {}, std::move(subs)); }

// A colour chunk as modelling tools write them inside a material (skipped).
inline Chunk colour(uint16_t id, uint8_t r, uint8_t g, uint8_t b) {
    return Chunk(id, {}, {Chunk(0x0011, Bytes{r, g, b})});
}

// A material entry: its name, a diffuse colour and, when a file name is
// given, a texture map naming it.
inline Chunk material(const std::string& name, const std::string& fileName = "") {
    std::vector<Chunk> subs{materialName(name), colour(0xA020, 200, 200, 200)};
    if (!fileName.empty()) {
        subs.push_back(textureMap({Chunk(0x0030, Bytes{100, 0}), mapFileName(fileName)}));
    }
    return Chunk(kMaterialEntry, {}, std::move(subs));
}

// A mesh object with vertices, optional mapping coordinates and faces.
inline Chunk meshObject(const std::string& name, const std::vector<V3>& vs, const std::vector<Tri>& fs,
                        const std::vector<UV>& uvs = {}, std::vector<Chunk> faceSubs = {}) {
    std::vector<Chunk> mesh{vertexList(vs)};
    if (!uvs.empty()) mesh.push_back(mapList(uvs));
    mesh.push_back(localAxes());
    mesh.push_back(faceList(fs, std::move(faceSubs)));
    return object(name, {triMesh(std::move(mesh))});
}

// Lights (-l): a colour sub-chunk of three floats (0x0010) or bytes
// (0x0011), the scene's ambient light (0x2100, in the editor chunk), and a
// light object: an object block holding a 0x4600 chunk, its position and
// its sub-chunks.
inline Chunk floatColour(float r, float g, float b) { return floatsChunk(0x0010, {r, g, b}); }
inline Chunk byteColour(uint8_t r, uint8_t g, uint8_t b) { return Chunk(0x0011, Bytes{r, g, b}); }
inline Chunk ambientLight(Chunk colourChunk) { return Chunk(0x2100, {}, {std::move(colourChunk)}); }
inline Chunk floatChunk(uint16_t id, float value) { return floatsChunk(id, {value}); }
// A spotlight's sub-chunk: its target and its full cone angles in degrees.
inline Chunk spotlight(V3 target, float hotspot, float falloff) {
    return floatsChunk(0x4610, {target.x, target.y, target.z, hotspot, falloff});
}
inline Chunk lightOff() { return Chunk(0x4620); }
inline Chunk rangeStart(float v) { return floatChunk(0x4659, v); }
inline Chunk rangeEnd(float v) { return floatChunk(0x465A, v); }
inline Chunk multiplier(float v) { return floatChunk(0x465B, v); }
inline Chunk lightChunk(V3 position, std::vector<Chunk> subs) {
    return floatsChunk(0x4600, {position.x, position.y, position.z}, std::move(subs));
}
inline Chunk lightObject(const std::string& name, V3 position, std::vector<Chunk> subs) {
    return object(name, {lightChunk(position, std::move(subs))});
}

inline bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace scene
