// The scene's lights (-l), decoded from the bytes of their chunks and found
// in the scene before the walk. Little-endian, float = IEEE single:
//
//   0x3D3D editor chunk
//     0x2100 ambient light: a colour sub-chunk
//     0x4000 object block: its name (NUL-terminated), then sub-chunks
//       0x4600 light: position (3 floats), then sub-chunks:
//         0x0010 / 0x0011  colour, three floats 0..1 or three bytes (the
//                          gamma-corrected 0x0013 / 0x0012 when neither is
//                          there, as for materials; white without any)
//         0x4610  spotlight: target (3 floats), hotspot and falloff (2
//                 floats, the full cone angles in degrees), then sub-chunks
//                 of its own (passed over)
//         0x4620  the light is off (no data)
//         0x4659  range start (1 float)
//         0x465A  range end (1 float)
//         0x465B  multiplier (1 float, scales the colour)
//
// A light block holds no mesh. Every other sub-chunk is passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/input.h"
#include "gfx/lighting.h"

namespace vorla {

// What became of one light chunk.
enum class LightRead : uint8_t {
    on,         // a light that is on
    off,        // a light switched off (0x4620): nothing to set
    tooShort,   // the chunk, or one of its sub-chunks, is shorter than its data
    notFinite,  // a position, colour or parameter is not a finite number
};

// The light of a 0x4600 body. `out` (its position and target as the scene
// holds them, its colour already times the multiplier) is complete only
// when the result is `on` or `off`.
[[nodiscard]] LightRead decodeLight(const uint8_t* body, std::size_t size, SceneLight& out);

// The ambient colour of a 0x2100 body (black without a colour sub-chunk):
// `on`, or `notFinite` for a float colour that is not finite.
[[nodiscard]] LightRead decodeAmbient(const uint8_t* body, std::size_t size, LightColour& out);

// A light the scan could not keep: its object's name (bytes that cannot
// stand in an identifier as '_'), or the ambient light, and why.
struct LightNotice {
    std::string name;
    LightRead cause;
    bool ambient = false;
};

// What the scan of a scene found: its lighting in the scene's own frame,
// and the lights left out.
struct LightScan {
    SceneLighting lighting;
    std::vector<std::string> lightNames;  // of lighting.lights, in the same order
    std::vector<LightNotice> leftOut;
};

// Reads the lights of the scene in `in` from its start, following the
// chunks' nesting (the main chunk, the editor chunk, its object blocks; the
// keyframer chunk ends the scan as it ends the walk). Every length is
// bounded by the chunk that holds it and by the file; a light chunk cut by
// them is `tooShort`. The input is left at its start.
void scanSceneLights(InputFile& in, LightScan& out);

}  // namespace vorla
