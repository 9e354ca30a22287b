// What the output is made for, decided once from the command line's -g:
// the vertex buffer the display lists are planned for (and the preview
// replays them through), how large an object may be, which planner writes
// the lists, whether the scene list sets every material's state, and what
// the console adds. Every part of the run that behaves differently with -g
// reads it from here (ConversionState::profile), never from the option.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/names.h"
#include "gfx/batch.h"
#include "gfx/microcode.h"

namespace vorla {

// Entries of each per-object table (vertices, faces, mapping coordinates,
// normals): without -g, and with -g, where they hold what a chunk's 16-bit
// count can give.
constexpr int kMaxVertices = 1024;
constexpr int kMaxBatchedEntries = 65535;

enum class PlannerKind : uint8_t {
    cached,   // the default list: one vertex a load, round robin (gfx/cached_list.h)
    batched,  // runs of consecutive entries for the microcode's buffer (gfx/batch.h)
};

struct OutputProfile {
    Microcode microcode = Microcode::none;
    // The vertex buffer the lists are planned for and replayed through.
    BufferRules buffer = kF3dRules;
    PlannerKind planner = PlannerKind::cached;
    uint32_t tableEntries = kMaxVertices;
    // The list traces print a count as the unsigned number it is (the wide
    // tables); the default ones as the signed 16-bit number they always have.
    bool unsignedCounts = false;
    // A list too long for the tables is followed by the hint that -g takes it.
    bool hintsWideTables = true;
    // Every material is drawn, textured or not: a material entry without a
    // texture still becomes a record, and the scene list sets each object's
    // material state instead of only loading textures.
    bool materialState = false;
    // The colour and transparency chunks of a material entry are read.
    bool coloursRead = false;
    // The texture map's tiling flags, scale and offset are read: the load
    // mirrors or clamps, the mapping coordinates are scaled and moved, and
    // a map that ignores its alpha counts as opaque.
    bool mapParameters = false;
    // Waypoints stand where the scaled and swapped meshes put them.
    bool waypointsTransformed = false;
    // The waypoint calls pass the position in the order the declaration
    // names, Way_TYPE(x, y, z); without -g they pass x, z, y.
    bool waypointCallsXyz = false;
    // Vertex normals are averaged within the smoothing groups (chunk 0x4150)
    // and a vertex is written once per distinct normal of its corners.
    bool smoothingGroups = false;
    // An object's mapping coordinates are moved by whole texture periods
    // into the console's range, instead of clamped to -16..16 as read.
    bool mappingCentred = false;
    // With -c each object's subtracted centre is written (Pos_<prefix><name>).
    bool centresKept = false;
    // A material of alpha 0 is warned of.
    bool invisibleMaterialsWarned = false;
    // The waypoint function is always written (empty without waypoints) and
    // its name carries the prefix: Way_<prefix><name>.
    bool waypointFunctionAlways = false;
    bool waypointFunctionPrefixed = false;
    // The scene list and the waypoint function are named after the output's
    // base name cut to this many characters (common/names.h): 16 without
    // -g, the whole name with it, so that castle_courtyard1.c and
    // castle_courtyard2.c link into one game.
    std::size_t outputBaseNameMax = kOutputBaseNameMax;
    // The file compiles without a warning: vertex rows are braced, and no
    // unused aligner list stands before a texel array (VORLA_ALIGN8 alone
    // aligns it).
    bool bracedVertexRows = false;
    bool textureAligners = true;
    // The settings echo names the microcode ("Display lists for F3DEX2") and
    // the summary adds the lists' cost ("GFX: N loads, ...").
    bool echoesMicrocode = false;
    bool reportsListCost = false;
    // Textures are written in the console's texel formats (-f, each
    // picture's own by default) with their palettes and texture modes,
    // instead of 16-bit RGBA at 2,048 texels.
    bool textureFormats = false;
};

// The profile of the lists for `microcode` (none: the default lists).
OutputProfile outputProfileOf(Microcode microcode);

}  // namespace vorla
