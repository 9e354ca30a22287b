// The sections of the generated file, each written from the state.
#pragma once

#include <cstdint>
#include <vector>

#include "common/writer.h"
#include "gfx/commands.h"
#include "gfx/scene_list.h"
#include "state/state.h"

namespace vorla {

// The current object's Vtx_tn array and its display list.
void writeVertexArray(ConversionState& st);
void writeDisplayList(ConversionState& st);
// The Vtx_tn array of a batched list: entry i is vertex entryVertex[i], with
// the values the default array gives that vertex.
void writeEntryArray(ConversionState& st, const std::vector<uint32_t>& entryVertex);
// Adds to the summary's BAD VTXS the out-of-range components of the current
// object's vertices, as writeVertexArray counts them.
void countSaturatedVertices(ConversionState& st);
// With -g: the current object's batched list and the array it loads from.
// An object without entries writes no array; one whose face list came
// without a vertex list is left out of the file and of the scene list, with
// a warning.
void writeBatchedObject(ConversionState& st);
// The current object's list: its text, its declaration for -d and, with -v,
// the list kept for the picture as that of the object registered last.
void emitObjectList(ConversionState& st, const ObjectList& list);
// The text of one object list: "Gfx Vtx_<prefix><name>_dl[] = {", a line
// per command, "};" and an empty line.
void writeObjectList(TextWriter& out, const char* prefix, const char* objectName, const ObjectList& list);
// The text of one scene list command; materialName is the loaded material's
// name, objectName the called object's (each used only by its command).
void writeSceneCommand(TextWriter& out, const char* prefix, const SceneCommand& command, const char* materialName,
                       const char* objectName);
// The scene display list (at 0xB000, and at a clean end of input), followed
// by the waypoint section when the scene has waypoints (with -g always).
void writeSceneList(ConversionState& st);

}  // namespace vorla
