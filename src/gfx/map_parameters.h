// A texture map's parameters in a 3D Studio material: the tiling flags
// (chunk 0xA351, a 16-bit word) and the scale and offset of the mapping
// coordinates (0xA354 U scale, 0xA356 V scale, 0xA358 U offset, 0xA35A V
// offset, one 32-bit float each), and what the console makes of them.
#pragma once

#include <cstdint>

#include "common/mesh_types.h"
#include "gfx/texture_format.h"

namespace vorla {

// The bits of the tiling word as 3D Studio's material editor writes them.
// Its three tiling choices are "Tile" (neither bit 0 nor bit 4), "Decal"
// (both) and "Both" (bit 0 alone: decal and tiled); so bit 4 alone says
// whether the map repeats, and bit 0 changes nothing the console can show.
constexpr uint16_t kMapDecal = 0x0001;        // the map is a decal (drawn over the material); not drawn differently
constexpr uint16_t kMapMirror = 0x0002;       // every other repeat mirrored: G_TX_MIRROR
constexpr uint16_t kMapNegative = 0x0008;     // colours inverted: not drawn
constexpr uint16_t kMapNoTile = 0x0010;       // one copy, no repeats: G_TX_CLAMP
constexpr uint16_t kMapSummedArea = 0x0020;   // summed-area filtering: the console filters its own way
constexpr uint16_t kMapAlphaSource = 0x0040;  // the map's alpha as its mask source: not drawn
constexpr uint16_t kMapTint = 0x0080;         // tinted in two colours: not drawn
constexpr uint16_t kMapIgnoreAlpha = 0x0100;  // the map's own alpha is ignored: the texture counts as opaque
constexpr uint16_t kMapRgbTint = 0x0200;      // tinted per channel: not drawn

// A plain record, as the material table holds it (kDefaultMap until the
// map's chunks set it).
struct MapParameters {
    uint16_t tiling;
    float uScale, vScale;
    float uOffset, vOffset;
};
// No flags, scale 1, offset 0: the map as it is.
constexpr MapParameters kDefaultMap{0, 1.0f, 1.0f, 0.0f, 0.0f};

// How a texture load repeats the map on both axes.
[[nodiscard]] inline bool mapMirrored(uint16_t flags) { return (flags & kMapMirror) != 0; }
[[nodiscard]] inline bool mapClamped(uint16_t flags) { return (flags & kMapNoTile) != 0; }

// What a texture's alpha asks of the render mode once the map's flags are
// applied: a map that ignores its alpha is drawn opaque.
[[nodiscard]] inline TextureAlpha mapTextureAlpha(TextureAlpha picture, uint16_t flags) {
    return (flags & kMapIgnoreAlpha) != 0 ? TextureAlpha::opaque : picture;
}

// The span in mapping coordinates after which the map draws the same texels
// again, so that moving every coordinate of an object by a whole number of
// them changes nothing it draws: 1 (the whole map) for a repeating map, 2
// for a mirrored one (every other repeat is flipped, so only two repeats
// make a period), and 0 for one that does not repeat, whose coordinates no
// move leaves drawing the same (a clamped map draws its edge texels beyond
// 0..1). A map both clamped and mirrored counts as clamped: the texture
// unit clamps into the tile's one copy first, where no texel is mirrored.
[[nodiscard]] inline double mapPeriod(uint16_t flags) {
    if (mapClamped(flags)) return 0.0;
    return mapMirrored(flags) ? 2.0 : 1.0;
}

// A mapping coordinate as the map places it: u x U scale + U offset, and
// likewise for v, each product and sum rounded to single precision.
//
// The file holds the values of the material editor's mapping parameters as
// plain floats (scale 1 and offset 0 where a chunk is missing), not a
// transform: the format says nothing of the order in which they apply or
// of the offset's sign. We take the reading that keeps the values as the
// file gives them, the one the readers of the format share: the scale
// multiplies the object's mapping coordinate about the coordinate origin
// (a U scale of 2 repeats the map twice over the 0..1 span), then the
// offset is added, in units of the whole map. So a U offset of 0.25 looks
// each texel up a quarter of the map further on, and the map appears moved
// a quarter of its width towards -u on the object.
//
// A scale or offset that is not finite counts as the default, 1 or 0; a
// result beyond the float range is left to the saturating conversion to
// texture coordinates.
[[nodiscard]] MapCoord mappedCoordinate(MapCoord uv, const MapParameters& map);

// The scale and offset mappedCoordinate applies, the ones not finite
// replaced by their defaults: taken once for all of an object's
// coordinates.
struct MapPlacement {
    float uScale, vScale, uOffset, vOffset;
};
[[nodiscard]] MapPlacement mapPlacement(const MapParameters& map);
// mappedCoordinate(uv, map) for p = mapPlacement(map).
[[nodiscard]] inline MapCoord placedCoordinate(MapCoord uv, const MapPlacement& p) {
    // Each step stored in a float: rounded to single precision, whatever the
    // evaluation precision.
    const float uScaled = uv.u * p.uScale;
    const float vScaled = uv.v * p.vScale;
    const float u = uScaled + p.uOffset;
    const float v = vScaled + p.vOffset;
    return MapCoord{u, v};
}

// True when the parameters leave every coordinate as it is.
[[nodiscard]] inline bool leavesCoordinates(const MapParameters& map) {
    return map.uScale == 1.0f && map.vScale == 1.0f && map.uOffset == 0.0f && map.vOffset == 0.0f;
}

}  // namespace vorla
