// Display lists as values. A list is decided first (which entries to load,
// into which slots, which triangles to draw from which slots) and written as
// text afterwards; the same values can be replayed, measured or drawn.
#pragma once

#include <cstdint>
#include <vector>

namespace vorla {

// The largest vertex buffer a list is planned for or replayed through
// (F3DEX's and F3DEX2's); each microcode's own is in gfx/microcode.h.
constexpr uint8_t kMaxBufferSlots = 32;
// A buffer size a list is planned for and replayed through: room for one
// triangle's corners, and no more slots than kMaxBufferSlots.
[[nodiscard]] constexpr bool bufferSizeSupported(unsigned slots) { return slots >= 3 && slots <= kMaxBufferSlots; }

enum class GfxOp : uint8_t {
    vertexLoad,  // gsSPVertex(&array[first], count, slot)
    triangle1,   // gsSP1Triangle(slots[0], slots[1], slots[2], 0)
    triangle2,   // gsSP2Triangles(slots[0..2], 0, slots[3..5], 0)
    end,         // gsSPEndDisplayList()
};

// One command of an object's display list. Slots are buffer positions, in
// the order the triangle is drawn (the winding is already applied).
struct GfxCommand {
    GfxOp op = GfxOp::end;
    uint8_t count = 0;  // vertexLoad: entries moved, at least 1
    uint8_t slot = 0;   // vertexLoad: first buffer slot
    uint32_t first = 0;  // vertexLoad: first entry of the vertex array
    uint8_t slots[6] = {};  // triangle1: [0..2]; triangle2: [0..5]
};

// An object's list and the order of its vertex array: entry i of the array
// written for the list is source vertex entryVertex[i]. The default list
// writes the vertices in their own order (entryVertex empty means identity).
struct ObjectList {
    std::vector<GfxCommand> commands;
    std::vector<uint32_t> entryVertex;
};

// A new command at the end of the list, an end command until its fields
// are set. The planners fill their commands in place: a command put
// together field by field elsewhere and copied in whole waits for its
// narrow stores to reach the wide load.
inline GfxCommand& commandAppended(ObjectList& list) { return list.commands.emplace_back(); }

}  // namespace vorla
