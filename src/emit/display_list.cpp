// The current object's display list. The microcode's 16-entry vertex buffer
// is simulated so that a vertex is loaded only when it is not resident: each
// load brings one vertex into the next slot, round robin, passing over the
// slots that the face's earlier corners use.
#include <cstring>

#include "emit/emit.h"

namespace vorla {

namespace {

constexpr uint8_t kNoSlot = 255;

// "gsSPVertex(&Vtx_" with the prefix, the object name and "[": the same for
// every load of one list, so it is put together once.
struct LoadHead {
    char text[16 + sizeof ConversionState::prefix + sizeof ConversionState::objectName + 1];
    std::size_t length = 0;

    explicit LoadHead(const ConversionState& st) {
        append("gsSPVertex(&Vtx_");
        append(st.prefix);
        append(st.objectName);
        append("[");
    }
    void append(const char* s) {
        const std::size_t n = std::strlen(s);
        std::memcpy(text + length, s, n);
        length += n;
    }
};

// A slot number, 0 to 15 (the cache has sixteen slots): one or two digits.
char* putSlot(char* p, unsigned slot) {
    if (slot >= 10) {
        *p++ = '1';
        slot -= 10;
    }
    *p++ = static_cast<char>('0' + slot);
    return p;
}

void writeVertexLoad(ConversionState& st, const LoadHead& head, uint16_t vertex, uint16_t slot) {
    // Formatted in place: the head, a number of at most six characters, a
    // slot and the punctuation.
    char* const line = st.output.reserve(sizeof head.text + 16);
    char* p = line;
    std::memcpy(p, head.text, head.length);
    p += head.length;
    p += formatInt16(static_cast<int16_t>(vertex), p);
    std::memcpy(p, "],1,", 4);
    p = putSlot(p + 4, slot);
    std::memcpy(p, "),\n", 3);
    st.output.commit(static_cast<std::size_t>(p + 3 - line));
}

// The slot that holds `vertex` after this corner, loading it when needed.
uint8_t placeCorner(ConversionState& st, const LoadHead& head, uint16_t vertex, const uint8_t cornerSlots[3]) {
    VertexCache& cache = st.vertexCache;
    for (uint8_t s = 0; s < 16; ++s) {
        if (cache.slots[s] == static_cast<int16_t>(vertex)) return s;
    }
    while (cache.nextSlot == cornerSlots[0] || cache.nextSlot == cornerSlots[1] || cache.nextSlot == cornerSlots[2]) {
        cache.nextSlot = static_cast<uint16_t>((cache.nextSlot + 1) & 15);
    }
    const uint16_t s = cache.nextSlot;
    cache.slots[s] = static_cast<int16_t>(vertex);
    writeVertexLoad(st, head, vertex, s);
    cache.nextSlot = static_cast<uint16_t>((s + 1) & 15);
    return static_cast<uint8_t>(s);
}

}  // namespace

void writeDisplayList(ConversionState& st) {
    VertexCache& cache = st.vertexCache;
    for (int16_t& slot : cache.slots) slot = -1;
    cache.nextSlot = 0;

    TextWriter& out = st.output;
    out.str("Gfx Vtx_");
    out.str(st.prefix);
    out.str(st.objectName);
    out.str("_dl[] = {\n");
    const LoadHead head(st);
    for (uint16_t f = 0; f < st.faceCount; ++f) {
        const Face& face = st.faceTable[f];
        const uint16_t corners[3] = {face.a, face.b, face.c};
        uint8_t cornerSlots[3] = {kNoSlot, kNoSlot, kNoSlot};
        for (int k = 0; k < 3; ++k) cornerSlots[k] = placeCorner(st, head, corners[k], cornerSlots);
        const int first = st.swapAxes ? 2 : 0;
        const int last = st.swapAxes ? 0 : 2;
        char* const line = out.reserve(32);  // "gsSP1Triangle(15,15,15,0),\n"
        char* p = line;
        std::memcpy(p, "gsSP1Triangle(", 14);
        p = putSlot(p + 14, cornerSlots[first]);
        *p++ = ',';
        p = putSlot(p, cornerSlots[1]);
        *p++ = ',';
        p = putSlot(p, cornerSlots[last]);
        std::memcpy(p, ",0),\n", 5);
        out.commit(static_cast<std::size_t>(p + 5 - line));
    }
    out.str("gsSPEndDisplayList(),\n");
    out.str("};\n\n");
}

}  // namespace vorla
