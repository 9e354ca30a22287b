// The chunk handlers and the sections they write. A handler is called by the
// walker with the input right after the chunk's 6-byte header and
// chunkLength holding the header's length field; it takes no other argument.
#pragma once

#include <cstdint>

#include "cli/state.h"

namespace vorla {

using ChunkHandler = void (*)(ConversionState&);

struct DispatchEntry {
    uint16_t id;
    ChunkHandler handler;  // nullptr: a container, entered by reading on
};
extern const DispatchEntry kDispatchTable[14];

void walkChunks(ConversionState& st);

// Object chunks.
void readObjectBlock(ConversionState& st);   // 0x4000
void readLocalAxes(ConversionState& st);     // 0x4160
// Geometry.
void readVertexList(ConversionState& st);    // 0x4110
void readFaceList(ConversionState& st);      // 0x4120
void readMappingCoordinates(ConversionState& st);  // 0x4140
// Materials.
void readMaterialEntry(ConversionState& st);  // 0xAFFF
void readMaterialName(ConversionState& st);   // 0xA000
void enterTextureMap(ConversionState& st);    // 0xA200
void readFaceMaterials(ConversionState& st);  // 0x4130
uint8_t findMaterial(const ConversionState& st, const char* name);
// Textures.
void readMappingFilename(ConversionState& st);  // 0xA300
// Output sections.
void writeVertexArray(ConversionState& st);
void writeDisplayList(ConversionState& st);
void writeSceneList(ConversionState& st);     // 0xB000, and at a clean end of input

// Failures shared by the handlers: each prints its line and raises errorFlag.
void reportUnexpectedEnd(ConversionState& st);
void reportBadChunkLength(ConversionState& st);

}  // namespace vorla
