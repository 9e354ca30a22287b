#include "state/state.h"

#include <cstdlib>
#include <cstring>

namespace vorla {

namespace {

void* heapObtain(std::size_t bytes) { return std::calloc(1, bytes); }
void heapRelease(void* block) { std::free(block); }

template <typename T>
void obtain(ConversionState& st, T*& table, std::size_t bytes) {
    void* block = st.allocator.obtain(bytes);
    if (block == nullptr) {
        ++st.errorFlag;
        table = nullptr;
        return;
    }
    std::memset(block, 0, bytes);
    table = static_cast<T*>(block);
}

template <typename T>
void release(ConversionState& st, T*& table) {
    if (table != nullptr) st.allocator.release(table);
    table = nullptr;
}

}  // namespace

const TableAllocator kHeapAllocator = {heapObtain, heapRelease};

void allocateTables(ConversionState& st) {
    obtain(st, st.vertexTable, sizeof(Vec3f) * kMaxVertices);
    obtain(st, st.faceTable, sizeof(Face) * kMaxFaces);
    obtain(st, st.uvTable, sizeof(MapCoord) * kMaxMapCoords);
    obtain(st, st.objectNameList, kNameListBytes);
    obtain(st, st.scratchArea, kScratchBytes);
    obtain(st, st.waypointTable, sizeof(Vec3f) * kMaxWaypoints);
    obtain(st, st.normalTable, sizeof(Normal) * kMaxVertices);
    obtain(st, st.materialTable, sizeof(MaterialRecord) * kMaxMaterials);
    obtain(st, st.objectMaterial, kMaxObjects);
}

void releaseTables(ConversionState& st) {
    release(st, st.objectMaterial);
    release(st, st.materialTable);
    release(st, st.normalTable);
    release(st, st.waypointTable);
    release(st, st.scratchArea);
    release(st, st.objectNameList);
    release(st, st.uvTable);
    release(st, st.faceTable);
    release(st, st.vertexTable);
}

}  // namespace vorla
