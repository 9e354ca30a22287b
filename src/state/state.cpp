/*
 * Carries the run's console messages, its failure flag and the lifetime of its working tables.
 * Messages go to the console in st.streams, which must be set before the first one. The tables
 * come from and return to the allocator in st.tables, so it must stay the same in between.
 */
#include "state/state.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace vorla {

namespace {

// calloc's zeros: a large table comes as fresh pages, which are not touched
// (nor made resident) until the conversion writes them.
void* heapObtain(std::size_t bytes) { return std::calloc(1, bytes); }
void heapRelease(void* block) { std::free(block); }

template <typename T>
void obtain(ConversionState& st, T*& table, std::size_t bytes) {
    void* block = st.tables.allocator.obtain(bytes);
    if (block == nullptr) {
        // A failure is only counted here and leaves a null pointer, so failedRequests has to be
        // checked before a table is used.
        ++st.tables.failedRequests;
        table = nullptr;
        return;
    }
    table = static_cast<T*>(block);  // zeroed by the allocator
}

template <typename T>
void release(ConversionState& st, T*& table) {
    if (table != nullptr) st.tables.allocator.release(table);
    // Cleared so that a second release passes over the table instead of freeing it twice.
    table = nullptr;
}

}  // namespace

static_assert(kMaxFaces == kMaxVertices && kMaxMapCoords == kMaxVertices, "the object tables share one capacity");

void report(const ConversionState& st, LineKind kind, const char* format, ...) {
    va_list args;
    va_start(args, format);
    st.streams.console->vreport(kind, format, args);
    va_end(args);
}

void fail(ConversionState& st, const char* format, ...) {
    va_list args;
    va_start(args, format);
    st.streams.console->vreport(LineKind::error, format, args);
    va_end(args);
    // Control returns to the caller, which has to leave its own work; the flag only records the
    // failure.
    st.walk.failed = true;
}

const TableAllocator kHeapAllocator = {heapObtain, heapRelease};

void allocateTables(ConversionState& st) {
    // One count sizes four tables: 1024 entries in the default form, 65535 in the game form.
    const std::size_t entries = st.profile.tableEntries();
    st.tables.capacity = static_cast<uint32_t>(entries);
    obtain(st, st.tables.vertices, sizeof(Vec3f) * entries);
    obtain(st, st.tables.faces, sizeof(Face) * entries);
    obtain(st, st.tables.uvs, sizeof(MapCoord) * entries);
    obtain(st, st.tables.scratch, kScratchBytes);
    obtain(st, st.tables.waypoints, sizeof(Vec3f) * kMaxWaypoints);
    obtain(st, st.tables.normals, sizeof(Normal) * entries);
    obtain(st, st.tables.materials, sizeof(MaterialRecord) * kMaxMaterials);
    // Filled to full size with empty names, so that any record index below kMaxMaterials is valid.
    st.tables.materialNames.assign(kMaxMaterials, std::string());
}

void releaseTables(ConversionState& st) {
    st.tables.materialNames.clear();
    release(st, st.tables.materials);
    release(st, st.tables.normals);
    release(st, st.tables.waypoints);
    release(st, st.tables.scratch);
    release(st, st.tables.uvs);
    release(st, st.tables.faces);
    release(st, st.tables.vertices);
}

}  // namespace vorla
