// The sections of the generated file as text, from values decided before
// (gfx/ plans them; src/convert/ has them planned, then written).
#pragma once

#include <cstdint>
#include <vector>

#include "common/writer.h"
#include "emit/c_file.h"
#include "gfx/commands.h"
#include "gfx/lighting.h"
#include "gfx/scene_list.h"
#include "gfx/vertex_entry.h"
#include "gfx/written_texture.h"

namespace vorla {

// How a Vtx_tn row is written: flat, {x,y,z,0,s,t,nx,ny,nz,255} (the
// default file), or braced as the type nests its arrays,
// {{x,y,z},0,{s,t},{nx,ny,nz},255} (-g), which -Wmissing-braces accepts.
// A baked array (-l:bake) is of Vtx_t, each row braced with the vertex's
// colour in place of the normal: {{x,y,z},0,{s,t},{r,g,b,255}}.
enum class VertexRows { flat, braced, coloured };

// The array's element type: Vtx_t for coloured rows, else Vtx_tn.
const char* vertexArrayType(VertexRows rows);
// The text of a vertex array: "Vtx_tn Vtx_<prefix><name>[] VORLA_ALIGN8 = {"
// (Vtx_t for coloured rows),
// a line per entry, "};" and an empty line.
void writeVertexArray(TextWriter& out, const char* prefix, const char* objectName,
                      const std::vector<VertexEntry>& entries, VertexRows rows = VertexRows::flat);
// Object `objectName`'s vertex array and its declaration for -d.
void emitVertexArray(CFileWriter& file, const char* objectName, const std::vector<VertexEntry>& entries,
                     VertexRows rows);
// Object `objectName`'s list and its declaration for -d.
void emitObjectList(CFileWriter& file, const char* objectName, const ObjectList& list);
// Object `objectName`'s position (-c with -g): "short
// Pos_<prefix><name>[3] = {x, y, z};", an empty line, and its declaration
// for -d.
void emitObjectPosition(CFileWriter& file, const char* objectName, int16_t x, int16_t y, int16_t z);
// The text of one object list: "Gfx Vtx_<prefix><name>_dl[] = {", a line
// per command, "};" and an empty line.
void writeObjectList(TextWriter& out, const char* prefix, const char* objectName, const ObjectList& list);
// The text of one scene list command; materialName is the loaded material's
// name, objectName the called object's, or for setLights the output base
// name (each used only by its command).
void writeSceneCommand(TextWriter& out, const char* prefix, const SceneCommand& command, const char* materialName,
                       const char* objectName);
// The texel array "Text_<prefix><material>" of a texture: the aligner list
// when `aligner`, the opening line and, when `texture` is given, its texels
// and the closing text. Without one (its picture could not be decoded, and
// the run stops) the array is left open. A colour-indexed texture's palette
// follows as "Tlut_<prefix><material>".
void writeTextureArray(TextWriter& out, const char* prefix, const char* materialName, bool aligner,
                       const WrittenTexture* texture);
// The C type of a texture's array elements: unsigned short without -g and
// for 16-bit texels, unsigned char for 4- and 8-bit, unsigned int for 32.
const char* textureArrayType(const WrittenTexture* texture);
// Material `materialName`'s array: its text (with its aligner list when
// `aligner`) and its declaration for -d.
void emitTextureArray(CFileWriter& file, const char* materialName, bool aligner, const WrittenTexture* texture);
// The scene's lights (-l): "Lights<n> Lights_<prefix><output base name> =
// gdSPDefLights<n>(", the ambient colour, each light's colour and direction
// on a line of its own, ");" and an empty line.
void writeLightsArray(TextWriter& out, const char* prefix, const char* baseName, const DirectionalLights& lights);
// The same into the C file, and its declaration for -d.
void emitLightsArray(CFileWriter& file, const DirectionalLights& lights);
// The scene display list "Gfx Wtx_<prefix><output base name>_dl[]", a line
// per command of `plan`, and its declaration for -d. A texture or palette
// load names materialNames[command.material], a call objectNames[command.object]
// (each index below its list's length, as the plan was made), a pushed
// matrix one of the array `matrixName` (-k).
void emitSceneList(CFileWriter& file, const std::vector<SceneCommand>& plan, const char* const* materialNames,
                   const char* const* objectNames, const char* matrixName = "");

}  // namespace vorla
