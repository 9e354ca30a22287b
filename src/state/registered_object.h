// A registered object: one record per face list the scene's object blocks
// hold, in file order, with everything later stages need of it.
#pragma once

#include <cstdint>

#include "common/names.h"
#include "gfx/material_state.h"
#include "gfx/scene_record.h"

namespace vorla {

// Longest object name kept from an object block.
constexpr int kObjectNameMax = 64;

struct RegisteredObject {
    // The name it is written with: the block's name, for a mesh whose
    // identifiers another object's take (or a type of the graphics header)
    // with a "_k" suffix; a waypoint's as read.
    char name[kObjectNameMax + 1] = {};
    // The material record its face material list bound it to; kNoMaterial
    // while it is bound to none.
    uint8_t material = kNoMaterial;
    // The waypoints entry its own block's vertex list stored (-1 while the
    // block has stored none).
    int16_t waypoint = -1;
    // Written nowhere, not even called by the scene list: with -g, a face
    // list without its vertex list.
    bool leftOut = false;
    // With -v: its sections as written, until the scene's end hands them to
    // the picture's record.
    RecordedObject written;

    bool isWaypoint() const { return isWaypointName(name); }
    // What the scene list calls nothing for: a waypoint, or an object left out.
    bool drawsNothing() const { return leftOut || isWaypoint(); }
};

}  // namespace vorla
