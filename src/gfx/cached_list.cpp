#include "gfx/cached_list.h"

#include <cstring>

#include "gfx/microcode.h"

namespace vorla {

namespace {

constexpr uint8_t kNoSlot = 255;
// The default list's buffer.
constexpr uint8_t kSlots = microcodeRules(Microcode::none).bufferSize;

// Vertex indices are 16-bit: the map of resident vertices covers them all.
constexpr uint32_t kIndexSpan = 65536;

// The buffer's slots, and for each vertex the slot it is resident in: a
// vertex is loaded only when it is in none, so it is in one slot at most
// and the map finds what a search of the slots from 0 would.
struct VertexBuffer {
    int32_t slots[kSlots];
    uint8_t nextSlot = 0;
    uint8_t* slotOf;  // kNoSlot where the vertex is not resident

    explicit VertexBuffer(uint8_t* map) : slotOf(map) {
        for (int32_t& slot : slots) slot = -1;
    }

    // The slot that holds `vertex` after this corner; a load is appended
    // when it was not resident. The slots in cornerSlots are not taken.
    uint8_t place(uint16_t vertex, const uint8_t cornerSlots[3], ObjectList& out) {
        if (slotOf[vertex] != kNoSlot) return slotOf[vertex];
        while (nextSlot == cornerSlots[0] || nextSlot == cornerSlots[1] || nextSlot == cornerSlots[2]) {
            nextSlot = static_cast<uint8_t>((nextSlot + 1) % kSlots);
        }
        const uint8_t s = nextSlot;
        if (slots[s] >= 0) slotOf[slots[s]] = kNoSlot;
        slots[s] = vertex;
        slotOf[vertex] = s;
        // Filled in place in the list (see commandAppended).
        GfxCommand& load = commandAppended(out);
        load.op = GfxOp::vertexLoad;
        load.count = 1;
        load.slot = s;
        load.first = vertex;
        nextSlot = static_cast<uint8_t>((s + 1) % kSlots);
        return s;
    }
};

}  // namespace

void planCachedList(const Face* faces, uint16_t faceCount, bool mirrored, ObjectList& out) {
    out.commands.clear();
    out.entryVertex.clear();
    // The map is set for the indices the faces use, up to the largest.
    uint32_t span = 0;
    for (uint16_t f = 0; f < faceCount; ++f) {
        const Face& face = faces[f];
        const uint32_t largest = face.a > face.b ? (face.a > face.c ? face.a : face.c) : (face.b > face.c ? face.b : face.c);
        if (largest >= span) span = largest + 1;
    }
    uint8_t slotOf[kIndexSpan];
    std::memset(slotOf, kNoSlot, span);
    VertexBuffer buffer(slotOf);
    for (uint16_t f = 0; f < faceCount; ++f) {
        const Face& face = faces[f];
        const uint16_t corners[3] = {face.a, face.b, face.c};
        uint8_t cornerSlots[3] = {kNoSlot, kNoSlot, kNoSlot};
        for (int k = 0; k < 3; ++k) cornerSlots[k] = buffer.place(corners[k], cornerSlots, out);
        GfxCommand& triangle = commandAppended(out);
        triangle.op = GfxOp::triangle1;
        triangle.slots[0] = cornerSlots[mirrored ? 2 : 0];
        triangle.slots[1] = cornerSlots[1];
        triangle.slots[2] = cornerSlots[mirrored ? 0 : 2];
    }
    out.commands.push_back(GfxCommand{});
}

}  // namespace vorla
