// Commands of an object's display list, made by hand for the planner's,
// the replay's and the preview's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "gfx/commands.h"

namespace gfxcmd {

// gsSPVertex(&array[first], count, slot).
inline vorla::GfxCommand load(uint32_t first, uint8_t count, uint8_t slot) {
    vorla::GfxCommand c;
    c.op = vorla::GfxOp::vertexLoad;
    c.first = first;
    c.count = count;
    c.slot = slot;
    return c;
}

// One triangle of three slots, or two of six.
inline vorla::GfxCommand triangles(std::initializer_list<uint8_t> slots) {
    vorla::GfxCommand c;
    c.op = slots.size() == 3 ? vorla::GfxOp::triangle1 : vorla::GfxOp::triangle2;
    std::copy(slots.begin(), slots.end(), c.slots);
    return c;
}

}  // namespace gfxcmd
