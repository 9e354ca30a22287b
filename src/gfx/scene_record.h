// A record of what the emitters wrote, kept only when a picture of the
// converted scene is asked for (-v): the values each section was formatted
// from, taken at the moment they are written, so that the picture is drawn
// from exactly what the C file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/commands.h"
#include "gfx/lighting.h"
#include "gfx/replay.h"
#include "gfx/scene_list.h"
#include "gfx/vertex_entry.h"
#include "gfx/written_texture.h"
#include "keyframe/fixed_matrix.h"

namespace vorla {

// A registered object: its vertex array's entries as written and what its
// display list draws from them, replayed through the vertex buffer when the
// list was written: three entries a triangle, in drawing order. A list the
// replay finds faulty draws nothing (`faulty`), as the console's would draw
// nothing meaningful.
struct RecordedObject {
    std::vector<VertexEntry> entries;
    std::vector<uint32_t> corners;
    bool faulty = false;
};

// Records what `list` draws from object's entries (already recorded)
// through a buffer of bufferSlots; `scratch` is reused from call to call.
void recordDrawnTriangles(const ObjectList& list, uint8_t bufferSlots, RecordedObject& object, ReplayResult& scratch);

// A waypoint call as written: the position it passes, whatever the order
// of its arguments, in the frame the vertex arrays are drawn in (without -g
// the scene's own).
struct RecordedWaypoint {
    int32_t x = 0, y = 0, z = 0;
    std::string type;
};

struct SceneRecord {
    bool active = false;
    // By registered object, as the scene list's calls name them; made when
    // the scene list is written.
    std::vector<RecordedObject> objects;
    std::vector<WrittenTexture> textures;           // by material record
    std::vector<SceneCommand> sceneList;
    std::vector<FixedMatrix> matrices;  // -k: the matrices the scene list pushes, as written
    // The lights the list's setLights command sets (-l).
    DirectionalLights lights;
    std::vector<RecordedWaypoint> waypoints;
    ReplayResult replay;  // the scratch of recordDrawnTriangles

    // The texture of material record m, grown to hold it.
    WrittenTexture& texture(std::size_t m) {
        if (textures.size() <= m) textures.resize(m + 1);
        return textures[m];
    }
};

}  // namespace vorla
