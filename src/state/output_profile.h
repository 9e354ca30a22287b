// What the output is made for, decided once from the command line's -g, as
// its two axes: the microcode's row (gfx/microcode.h: the vertex buffer the
// lists are planned for and the preview replays them through, the name the
// console and the file's check use) and the file's form, the default one or
// the game form that -g writes. Every part of the run that behaves
// differently with -g asks the profile (ConversionState::profile), never the
// option; each behaviour of the game form has a predicate of its own below,
// so that a reader sees at the call what the form changes there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/names.h"
#include "gfx/batch.h"
#include "gfx/microcode.h"

namespace vorla {

// Entries of each per-object table (vertices, faces, mapping coordinates,
// normals): in the default form, and in the game form, where they hold what
// a chunk's 16-bit count can give.
constexpr int kMaxVertices = 1024;
constexpr int kMaxBatchedEntries = 65535;

enum class PlannerKind : uint8_t {
    cached,   // the default list: one vertex a load, round robin (gfx/cached_list.h)
    batched,  // runs of consecutive entries for the microcode's buffer (gfx/batch.h)
};

enum class FileForm : uint8_t {
    standard,  // the file without -g
    game,      // the file -g writes for a game built with the microcode
};

struct OutputProfile {
    Microcode microcode = Microcode::none;
    FileForm form = FileForm::standard;

    bool operator==(const OutputProfile& other) const { return microcode == other.microcode && form == other.form; }
    bool operator!=(const OutputProfile& other) const { return !(*this == other); }

    const MicrocodeRow& row() const { return microcodeRow(microcode); }
    // The vertex buffer the lists are planned for and replayed through.
    const BufferRules& buffer() const { return row().buffer; }
    [[nodiscard]] bool game() const { return form == FileForm::game; }

    PlannerKind planner() const { return game() ? PlannerKind::batched : PlannerKind::cached; }
    uint32_t tableEntries() const { return game() ? kMaxBatchedEntries : kMaxVertices; }
    // The list traces print a count as the unsigned number it is (the wide
    // tables); the default ones as the signed 16-bit number they always
    // have, and a list too long for them is followed by the hint that -g
    // takes it.
    [[nodiscard]] bool unsignedCounts() const { return game(); }
    [[nodiscard]] bool hintsWideTables() const { return !game(); }
    // Every material is drawn, textured or not: a material entry without a
    // texture still becomes a record, and the scene list sets each object's
    // material state instead of only loading textures.
    [[nodiscard]] bool materialState() const { return game(); }
    // The colour and transparency chunks of a material entry are read.
    [[nodiscard]] bool coloursRead() const { return game(); }
    // The texture map's tiling flags, scale and offset are read: the load
    // mirrors or clamps, the mapping coordinates are scaled and moved, and
    // a map that ignores its alpha counts as opaque.
    [[nodiscard]] bool mapParameters() const { return game(); }
    // Waypoints stand where the scaled and swapped meshes put them.
    [[nodiscard]] bool waypointsTransformed() const { return game(); }
    // The waypoint calls pass the position in the order the declaration
    // names, Way_TYPE(x, y, z); in the default form they pass x, z, y.
    [[nodiscard]] bool waypointCallsXyz() const { return game(); }
    // Vertex normals are averaged within the smoothing groups (chunk 0x4150)
    // and a vertex is written once per distinct normal of its corners.
    [[nodiscard]] bool smoothingGroups() const { return game(); }
    // An object's mapping coordinates are moved by whole texture periods
    // into the console's range, instead of clamped to -16..16 as read.
    [[nodiscard]] bool mappingCentred() const { return game(); }
    // With -c each object's subtracted centre is written (Pos_<prefix><name>).
    [[nodiscard]] bool centresKept() const { return game(); }
    // A material of alpha 0 is warned of.
    [[nodiscard]] bool invisibleMaterialsWarned() const { return game(); }
    // The waypoint function is always written (empty without waypoints) and
    // its name carries the prefix: Way_<prefix><name>.
    [[nodiscard]] bool waypointFunctionAlways() const { return game(); }
    [[nodiscard]] bool waypointFunctionPrefixed() const { return game(); }
    // The scene list and the waypoint function are named after the output's
    // base name cut to this many characters (common/names.h): 16 in the
    // default form, the whole name in the game form, so that
    // castle_courtyard1.c and castle_courtyard2.c link into one game.
    [[nodiscard]] std::size_t outputBaseNameMax() const {
        return game() ? kWholeOutputBaseNameMax : kOutputBaseNameMax;
    }
    // The file compiles without a warning: vertex rows are braced, and no
    // unused aligner list stands before a texel array (VORLA_ALIGN8 alone
    // aligns it).
    [[nodiscard]] bool bracedVertexRows() const { return game(); }
    [[nodiscard]] bool textureAligners() const { return !game(); }
    // The settings echo names the microcode ("Display lists for F3DEX2") and
    // the summary adds the lists' cost ("GFX: N loads, ...").
    [[nodiscard]] bool echoesMicrocode() const { return game(); }
    [[nodiscard]] bool reportsListCost() const { return game(); }
    // Textures are written in the console's texel formats (-f, each
    // picture's own by default) with their palettes and texture modes,
    // instead of 16-bit RGBA at 2,048 texels.
    [[nodiscard]] bool textureFormats() const { return game(); }
    // A picture that several materials name (the same file, decoded to the
    // same texels) is written once and loaded by each of them, and the make
    // rule names each texture file once, whatever names reach it.
    [[nodiscard]] bool picturesShared() const { return game(); }
};

// The profile of -g:`microcode`: its row in the game form; none gives the
// default lists in the standard form.
constexpr OutputProfile outputProfileOf(Microcode microcode) {
    return OutputProfile{microcode, microcode == Microcode::none ? FileForm::standard : FileForm::game};
}

}  // namespace vorla
