#include "gfx/cached_list.h"

#include "gfx/microcode.h"

namespace vorla {

namespace {

constexpr uint8_t kNoSlot = 255;
// The default list's buffer.
constexpr uint8_t kSlots = microcodeRules(Microcode::none).bufferSize;

struct VertexBuffer {
    int32_t slots[kSlots];
    uint8_t nextSlot = 0;

    VertexBuffer() {
        for (int32_t& slot : slots) slot = -1;
    }

    // The slot that holds `vertex` after this corner; a load is appended
    // when it was not resident. The slots in cornerSlots are not taken.
    uint8_t place(uint16_t vertex, const uint8_t cornerSlots[3], ObjectList& out) {
        for (uint8_t s = 0; s < kSlots; ++s) {
            if (slots[s] == vertex) return s;
        }
        while (nextSlot == cornerSlots[0] || nextSlot == cornerSlots[1] || nextSlot == cornerSlots[2]) {
            nextSlot = static_cast<uint8_t>((nextSlot + 1) % kSlots);
        }
        const uint8_t s = nextSlot;
        slots[s] = vertex;
        GfxCommand load;
        load.op = GfxOp::vertexLoad;
        load.count = 1;
        load.slot = s;
        load.first = vertex;
        out.commands.push_back(load);
        nextSlot = static_cast<uint8_t>((s + 1) % kSlots);
        return s;
    }
};

}  // namespace

void planCachedList(const Face* faces, uint16_t faceCount, bool mirrored, ObjectList& out) {
    out.commands.clear();
    out.entryVertex.clear();
    VertexBuffer buffer;
    for (uint16_t f = 0; f < faceCount; ++f) {
        const Face& face = faces[f];
        const uint16_t corners[3] = {face.a, face.b, face.c};
        uint8_t cornerSlots[3] = {kNoSlot, kNoSlot, kNoSlot};
        for (int k = 0; k < 3; ++k) cornerSlots[k] = buffer.place(corners[k], cornerSlots, out);
        GfxCommand triangle;
        triangle.op = GfxOp::triangle1;
        triangle.slots[0] = cornerSlots[mirrored ? 2 : 0];
        triangle.slots[1] = cornerSlots[1];
        triangle.slots[2] = cornerSlots[mirrored ? 0 : 2];
        out.commands.push_back(triangle);
    }
    out.commands.push_back(GfxCommand{});
}

}  // namespace vorla
