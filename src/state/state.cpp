#include "state/state.h"

#include <cstdlib>
#include <cstring>

namespace vorla {

namespace {

void* heapObtain(std::size_t bytes) { return std::calloc(1, bytes); }
void heapRelease(void* block) { std::free(block); }

template <typename T>
void obtain(ConversionState& st, T*& table, std::size_t bytes) {
    void* block = st.tables.allocator.obtain(bytes);
    if (block == nullptr) {
        ++st.walk.errorFlag;
        table = nullptr;
        return;
    }
    std::memset(block, 0, bytes);
    table = static_cast<T*>(block);
}

template <typename T>
void release(ConversionState& st, T*& table) {
    if (table != nullptr) st.tables.allocator.release(table);
    table = nullptr;
}

}  // namespace

static_assert(kMaxFaces == kMaxVertices && kMaxMapCoords == kMaxVertices, "the object tables share one capacity");

const TableAllocator kHeapAllocator = {heapObtain, heapRelease};

void allocateTables(ConversionState& st) {
    const std::size_t entries = st.options.microcode != Microcode::none ? kMaxBatchedEntries : kMaxVertices;
    st.tables.objectCapacity = static_cast<uint32_t>(entries);
    obtain(st, st.tables.vertexTable, sizeof(Vec3f) * entries);
    obtain(st, st.tables.faceTable, sizeof(Face) * entries);
    obtain(st, st.tables.uvTable, sizeof(MapCoord) * entries);
    obtain(st, st.tables.objectNameList, kNameListBytes);
    obtain(st, st.tables.scratchArea, kScratchBytes);
    obtain(st, st.tables.waypointTable, sizeof(Vec3f) * kMaxWaypoints);
    obtain(st, st.tables.normalTable, sizeof(Normal) * entries);
    obtain(st, st.tables.materialTable, sizeof(MaterialRecord) * kMaxMaterials);
    obtain(st, st.tables.objectMaterial, kMaxObjects);
}

void releaseTables(ConversionState& st) {
    release(st, st.tables.objectMaterial);
    release(st, st.tables.materialTable);
    release(st, st.tables.normalTable);
    release(st, st.tables.waypointTable);
    release(st, st.tables.scratchArea);
    release(st, st.tables.objectNameList);
    release(st, st.tables.uvTable);
    release(st, st.tables.faceTable);
    release(st, st.tables.vertexTable);
}

}  // namespace vorla
