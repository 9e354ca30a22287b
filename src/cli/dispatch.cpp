#include "cli/dispatch.h"

#include "convert/object_output.h"
#include "convert/scene_output.h"
#include "convert/texture_output.h"
#include "geometry/geometry.h"
#include "reader/keyframes.h"
#include "reader/reader.h"

namespace vorla {

namespace {

void readMainChunk(ConversionState& st) {
    // Only the chunk that opens the file bounds the scene; another main
    // chunk id deeper in is read as it always was.
    if (st.streams.input.tell() == 6) st.walk.mainChunkEnd = static_cast<uint32_t>(st.walk.chunkLength);
    report(st, LineKind::trace, "3ds size:%ld\n", static_cast<long>(st.walk.chunkLength));
}

}  // namespace

const DispatchEntry kDispatchTable[kDispatchEntries] = {
    {0x4D4D, readMainChunk},
    {0x3D3D, nullptr},
    {0x4000, readObjectBlock},
    {0x4100, nullptr},
    {0x4110, readVertexList},
    {0x4120, readFaceList},
    {0x4130, readFaceMaterials},
    {0x4140, readMappingCoordinates},
    {0x4160, readLocalAxes},
    {0xAFFF, readMaterialEntry},
    {0xA000, readMaterialName},
    {0xA020, readDiffuseColour},
    {0xA050, readTransparency},
    {0xA200, enterTextureMap},
    {0xA300, readMappingFilename},
    {0xA351, readMapTiling},
    {0xA354, readMapUScale},
    {0xA356, readMapVScale},
    {0xA358, readMapUOffset},
    {0xA35A, readMapVOffset},
    {0xB000, readKeyframerChunk},  // the keyframer: read with -k; the walk ends the scene there
};

const StageHooks kStageHooks = {writeObject, writeTexture, writeSceneList};

}  // namespace vorla
