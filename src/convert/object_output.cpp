#include "convert/object_output.h"

#include "emit/emit.h"
#include "gfx/mapping_shift.h"
#include "gfx/cached_list.h"
#include "gfx/lighting.h"
#include "gfx/object_plan.h"
#include "gfx/smoothing.h"
#include "gfx/vertex_entry.h"
#include "gfx/vertex_split.h"

namespace vorla {

namespace {

// The texture map of the material the object is bound to, when it is a
// textured one; the plain map (repeating, scale 1, offset 0) otherwise.
const MapParameters& boundMap(const ConversionState& st, const RegisteredObject& object) {
    const uint8_t m = object.material;
    const uint16_t complete = st.registry.materialCount < kMaxMaterials ? st.registry.materialCount : kMaxMaterials;
    if (m >= complete || !st.tables.materials[m].textured) return kDefaultMap;
    return st.tables.materials[m].map;
}

// The object's mapping coordinates, null without a mapping list. With -g,
// those of its first `vertexCount` vertices as they become texture
// coordinates: placed by the texture map of the material it is bound to (its
// scale and offset) and moved by whole periods of that map's repeat into the
// console's range (gfx/mapping_shift.h). The face list's material
// lists are read by then, so the binding is the object's own. Components the
// move leaves outside the range are counted for the summary.
const MapCoord* placedUvs(ConversionState& st, const RegisteredObject& object, uint32_t vertexCount) {
    if ((st.object.flags & kObjectMappingRead) == 0) return nullptr;
    if (!st.profile.mappingCentred()) return st.tables.uvs;
    std::vector<MapCoord>& placed = st.object.mappedUvs;
    placed.resize(vertexCount);
    placeMapping(st.tables.uvs, vertexCount, st.profile.mapParameters() ? boundMap(st, object) : kDefaultMap, placed.data());
    for (const MapCoord& uv : placed) {
        if (!textureUnitsFit(uv.u)) ++st.stats.badMapCount;
        if (!textureUnitsFit(uv.v)) ++st.stats.badMapCount;
    }
    return placed.data();
}

// With the scene's lights (-l), each entry where the scene draws it (the
// centre -c subtracted added back) widens the drawn box the directions are
// taken from; baked (-l:bake), it takes the colour the lights give it there.
void lightEntries(ConversionState& st) {
    const Vec3f& c = st.object.centre;
    const bool baked = st.options.lighting == LightingMode::baked;
    for (VertexEntry& e : st.object.entries) {
        const Vec3f at{static_cast<float>(e.x) + c.x, static_cast<float>(e.y) + c.y, static_cast<float>(e.z) + c.z};
        st.lights.drawn.add(at.x, at.y, at.z);
        if (!baked) continue;
        const LightColour colour = bakedColour(st.lights.bake, at, Normal{e.nx, e.ny, e.nz});
        e.r = colour.r;
        e.g = colour.g;
        e.b = colour.b;
    }
}

// With -v the object keeps what is written of it, for the picture.
void writeEntries(ConversionState& st, RegisteredObject& object) {
    if (st.lights.active) lightEntries(st);
    const bool baked = st.lights.active && st.options.lighting == LightingMode::baked;
    emitVertexArray(*st.streams.file, object.name, st.object.entries, vertexRows(st.profile, baked));
    if (st.record.active) object.written.entries = st.object.entries;
}

void writeList(ConversionState& st, RegisteredObject& object) {
    emitObjectList(*st.streams.file, object.name, st.object.list);
    if (st.record.active) {
        recordDrawnTriangles(st.object.list, st.profile.buffer().bufferSize, object.written, st.record.replay);
    }
}

// Faces that the object's array cannot draw, said on the console: an object
// with faces and no vertex list is left out (false), since its list would
// call an array that is never written; faces with a corner past the vertex
// list are counted in the warning and left out by the caller. Returns the
// number of vertices the faces may use.
bool drawableObject(ConversionState& st, RegisteredObject& object, uint32_t& vertexCount) {
    if ((st.object.flags & kObjectVerticesRead) == 0 && st.object.faceCount != 0) {
        report(st, LineKind::warning, "\nWarning \"%s\" has faces but no vertices; it is left out\n", object.name);
        object.leftOut = true;
        return false;
    }
    vertexCount = (st.object.flags & kObjectVerticesRead) != 0 ? st.object.vertexCount : 0;
    const uint32_t outside = facesPastVertices(st.tables.faces, st.object.faceCount, vertexCount);
    if (outside != 0) {
        report(st, LineKind::warning,
               "\nWarning \"%s\" has %u faces with corners past its %u vertices; they are left out\n", object.name,
               static_cast<unsigned>(outside), static_cast<unsigned>(vertexCount));
    }
    return true;
}

// The default list, of the faces within the vertex list (the face list
// stored the normals of the same faces), and the array in the vertices' own
// order.
void writeCachedObject(ConversionState& st, RegisteredObject& object) {
    uint32_t vertexCount = 0;
    if (!drawableObject(st, object, vertexCount)) return;
    CurrentObject& current = st.object;
    (void)keepFacesWithinVertices(st.tables.faces, current.faceCount, vertexCount, current.drawnFaces);
    planCachedList(current.drawnFaces.data(), static_cast<uint16_t>(current.drawnFaces.size()), st.options.mirrored,
                   current.list);
    if ((current.flags & kObjectVerticesRead) != 0) {
        st.stats.badVertexCount += vertexEntries(st.tables.vertices, placedUvs(st, object, vertexCount),
                                                 st.tables.normals, nullptr, vertexCount, current.entries);
        writeEntries(st, object);
    }
    writeList(st, object);
}

// Mapping coordinates the shift could not bring into the console's range
// are clamped in the array: the faces that use them draw a smeared texture.
void warnOfFacesLeavingTextureRange(ConversionState& st, const RegisteredObject& object, uint32_t vertexCount,
                                    const MapCoord* uvs) {
    if (uvs == nullptr) return;
    const uint32_t faces = facesLeavingTextureRange(st.tables.faces, st.object.faceCount, vertexCount, uvs);
    if (faces == 0) return;
    report(st, LineKind::warning, "\nWarning \"%s\" has %u faces whose texture coordinates leave the console's range\n",
           object.name, static_cast<unsigned>(faces));
}

// The normals of the object's corners within its smoothing groups, its
// vertices split where their corners' normals differ, and the list planned
// over the split vertices.
void planSplitObject(ConversionState& st, uint32_t vertexCount) {
    CurrentObject& object = st.object;
    const uint32_t faceCount = object.faceCount;
    const uint32_t* masks = object.smoothingMasks.size() == faceCount ? object.smoothingMasks.data() : nullptr;
    smoothCornerNormals(st.tables.vertices, vertexCount, st.tables.faces, faceCount, masks, st.options.mirrored,
                        object.smoothing, object.cornerNormals);
    splitVertices(st.tables.faces, faceCount, vertexCount, object.cornerNormals.data(), object.split);
    // Every buffer of the microcode table is one the planner takes
    // (asserted in gfx/microcode.h), so the plan is never refused here.
    (void)planBatchedList(object.split.corners.data(), faceCount, static_cast<uint32_t>(object.split.source.size()),
                    st.profile.buffer(), st.options.mirrored, object.list);
}

void writeBatchedObject(ConversionState& st, RegisteredObject& object) {
    // The batched plans leave out faces past the vertex list themselves.
    uint32_t vertexCount = 0;
    if (!drawableObject(st, object, vertexCount)) return;
    const MapCoord* uvs = placedUvs(st, object, vertexCount);
    warnOfFacesLeavingTextureRange(st, object, vertexCount, uvs);
    ObjectList& list = st.object.list;
    if (st.profile.smoothingGroups()) {
        planSplitObject(st, vertexCount);
    } else {
        (void)planFaceTable(st.tables.faces, st.object.faceCount, vertexCount, st.profile.buffer(),
                            st.options.mirrored, st.object.corners, list);  // never refused, as above
    }
    st.stats.badVertexCount += saturatedComponents(st.tables.vertices, vertexCount);
    if (!list.entryVertex.empty()) {
        const uint32_t entries = static_cast<uint32_t>(list.entryVertex.size());
        if (st.profile.smoothingGroups()) {
            splitVertexEntries(st.tables.vertices, uvs, st.object.split, list.entryVertex.data(),
                               entries, st.object.entries);
        } else {
            (void)vertexEntries(st.tables.vertices, uvs, st.tables.normals, list.entryVertex.data(),
                                entries, st.object.entries);
        }
        writeEntries(st, object);
    }
    writeList(st, object);
    if (st.profile.centresKept() && (st.options.flags & kOptionCentre) != 0) {
        const Vec3f& c = st.object.centre;
        emitObjectPosition(*st.streams.file, object.name, truncToInt16(c.x), truncToInt16(c.y), truncToInt16(c.z));
    }
    addListCost(list, st.stats.gfx);
}

}  // namespace

VertexRows vertexRows(const OutputProfile& profile, bool coloursBaked) {
    if (coloursBaked) return VertexRows::coloured;
    return profile.bracedVertexRows() ? VertexRows::braced : VertexRows::flat;
}

void writeObject(ConversionState& st, RegisteredObject& object) {
    if (st.profile.planner() == PlannerKind::batched) {
        writeBatchedObject(st, object);
        return;
    }
    writeCachedObject(st, object);
}

}  // namespace vorla
