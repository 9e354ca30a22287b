#include "reader/handlers.h"

namespace vorla {

namespace {

void readMainChunk(ConversionState& st) {
    st.sceneSize = st.chunkLength;
    st.console->printf("3ds size:%ld\n", static_cast<long>(st.sceneSize));
}

void skipChunk(ConversionState& st) {
    if (st.chunkLength < 6) {
        reportBadChunkLength(st);
        return;
    }
    const int32_t delta = st.chunkLength - 6;
    if (!st.input.skip(delta)) reportUnexpectedEnd(st);
}

const DispatchEntry* findEntry(uint16_t id) {
    for (const DispatchEntry& entry : kDispatchTable) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

}  // namespace

const DispatchEntry kDispatchTable[14] = {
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
    {0xA200, enterTextureMap},
    {0xA300, readMappingFilename},
    {0xB000, writeSceneList},
};

void reportUnexpectedEnd(ConversionState& st) {
    st.console->str("\nError: unexpected end of file\n");
    st.errorFlag = 1;
}

void reportBadChunkLength(ConversionState& st) {
    st.console->printf("\nError: bad chunk length %ld\n", static_cast<long>(st.chunkLength));
    st.errorFlag = 1;
}

void walkChunks(ConversionState& st) {
    for (;;) {
        uint8_t header[6];
        const std::size_t got = st.input.read(header, sizeof header);
        if (got == 0 && st.errorFlag == 0) {
            // A clean end without a keyframer chunk: the scene is complete.
            writeSceneList(st);
            return;
        }
        if (got < sizeof header) {
            reportUnexpectedEnd(st);
        } else {
            const uint16_t id = loadU16(header);
            st.chunkLength = static_cast<int32_t>(loadU32(header + 2));
            const DispatchEntry* entry = findEntry(id);
            if (entry == nullptr) {
                skipChunk(st);
            } else if (entry->handler != nullptr) {
                entry->handler(st);
            }
            if (id == 0xB000) return;
        }
        if (st.errorFlag != 0) {
            st.console->str("\n\n***Encountered an ERROR***\n");
            return;
        }
    }
}

}  // namespace vorla
