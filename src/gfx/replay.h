// Replays an object's display list through the microcode's vertex buffer, as
// the RSP would run it: which source triangles it draws, in which order, and
// what it costs. Used to check a planned list and to measure it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/commands.h"

namespace vorla {

struct ReplayResult {
    std::vector<uint32_t> triangles;  // three source vertices per triangle drawn
    std::vector<uint32_t> entries;    // the same corners as entries of the vertex array
    uint64_t loads = 0;               // vertexLoad commands
    uint64_t verticesMoved = 0;       // entries moved by them
    uint64_t triangleCommands = 0;    // triangle1 and triangle2 commands
    std::string fault;                // empty when the list is sound
};

// Runs `list` through a buffer of `bufferSize` slots (16 or 32; a size
// that is not bufferSizeSupported is refused as a fault) over a
// vertex array of `entryCount` entries. Stops at the first fault, which it
// describes: a load past the buffer or the array, a load of 0 or more than
// bufferSize entries, a triangle slot never loaded, a command after the end
// or a list without one.
[[nodiscard]] bool replayList(const ObjectList& list, uint32_t entryCount, uint8_t bufferSize, ReplayResult& out);

}  // namespace vorla
