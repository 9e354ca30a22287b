// Decoding of the keyframer chunk's body (what follows the 6-byte header
// of 0xB000) from bytes in memory into a Keyframer record.
//
// Layout (little-endian, float = IEEE single):
//   0xB00A header: u16 revision, NUL-terminated name, u32 animation length
//   0xB008 segment: u32 first frame, u32 last frame
//   0xB009 current frame: u32
//   node chunks 0xB001..0xB007, each holding
//     0xB030 node id: u16
//     0xB010 header: NUL-terminated name, u16 flags, u16 flags, u16 parent id
//     0xB011 instance name: NUL-terminated
//     0xB013 pivot: 3 floats
//     0xB020 position, 0xB021 rotation, 0xB022 scale, 0xB029 hide tracks:
//       u16 flags, 8 unused bytes, u32 key count, then per key u32 frame,
//       u16 spline flags, one float per flag bit (0x01 tension,
//       0x02 continuity, 0x04 bias, 0x08 ease to, 0x10 ease from), and the
//       value (3 floats, 4 for rotation, none for hide)
// Every other chunk is read over by its length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "keyframe/keyframer.h"

namespace vorla {

enum class KeyframerStatus : uint8_t {
    ok,
    // A chunk whose length is below its header's 6 bytes or runs past the
    // chunk around it, or a field that runs past its chunk.
    cut,
};

struct KeyframerRead {
    KeyframerStatus status = KeyframerStatus::ok;
    std::size_t failedAt = 0;  // the offset of the chunk that is cut (status cut)
    Keyframer keyframer;       // what was read before a failure
};

// Reads `size` bytes of a keyframer chunk's body. Every read is checked
// against the end of the chunk that holds it.
[[nodiscard]] KeyframerRead readKeyframer(const uint8_t* data, std::size_t size);

}  // namespace vorla
