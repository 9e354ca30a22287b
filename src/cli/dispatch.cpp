#include "cli/dispatch.h"

#include "convert/object_output.h"
#include "convert/scene_output.h"
#include "convert/texture_output.h"
#include "geometry/geometry.h"
#include "reader/chunk_ids.h"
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
    {chunk_id::kMain, readMainChunk},
    {chunk_id::kEditor, nullptr},
    {chunk_id::kObjectBlock, readObjectBlock},
    {chunk_id::kMesh, nullptr},
    {chunk_id::kVertexList, readVertexList},
    {chunk_id::kFaceList, readFaceList},
    {chunk_id::kFaceMaterials, readFaceMaterials},
    {chunk_id::kMappingCoordinates, readMappingCoordinates},
    {chunk_id::kLocalAxes, readLocalAxes},
    {chunk_id::kMaterialEntry, readMaterialEntry},
    {chunk_id::kMaterialName, readMaterialName},
    {chunk_id::kDiffuseColour, readDiffuseColour},
    {chunk_id::kTransparency, readTransparency},
    {chunk_id::kTextureMap, enterTextureMap},
    {chunk_id::kMappingFilename, readMappingFilename},
    {chunk_id::kMapTiling, readMapTiling},
    {chunk_id::kMapUScale, readMapUScale},
    {chunk_id::kMapVScale, readMapVScale},
    {chunk_id::kMapUOffset, readMapUOffset},
    {chunk_id::kMapVOffset, readMapVOffset},
    {chunk_id::kKeyframer, readKeyframerChunk},  // the keyframer: read with -k; the walk ends the scene there
};

const StageHooks kStageHooks = {writeObject, writeTexture, writeSceneList};

}  // namespace vorla
