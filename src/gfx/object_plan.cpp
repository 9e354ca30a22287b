/*
 * Turns an object's face table into the flat corner list the batch planner takes, counts or
 * filters out faces that point past the vertex list, and sums what a planned list costs. The
 * planning does not filter by itself here: it hands every face on to planBatchedList.
 */
#include "gfx/object_plan.h"

namespace vorla {

[[nodiscard]] bool planFaceTable(const Face* faces, uint32_t faceCount, uint32_t vertexCount, const BufferRules& rules,
                   bool mirrored, std::vector<uint32_t>& corners, ObjectList& out) {
    corners.resize(std::size_t(faceCount) * 3);
    for (uint32_t f = 0; f < faceCount; ++f) {
        corners[std::size_t(f) * 3] = faces[f].a;
        corners[std::size_t(f) * 3 + 1] = faces[f].b;
        corners[std::size_t(f) * 3 + 2] = faces[f].c;
    }
    return planBatchedList(corners.data(), faceCount, vertexCount, rules, mirrored, out);
}

// A face counts once however many corners are outside: with 4 vertices, face (4, 5, 1) adds one.
uint32_t facesPastVertices(const Face* faces, uint32_t faceCount, uint32_t vertexCount) {
    uint32_t outside = 0;
    for (uint32_t f = 0; f < faceCount; ++f) {
        const Face& face = faces[f];
        if (face.a >= vertexCount || face.b >= vertexCount || face.c >= vertexCount) ++outside;
    }
    return outside;
}

// `faces` must not point into `kept`, which is emptied before the first face is read.
uint32_t keepFacesWithinVertices(const Face* faces, uint32_t faceCount, uint32_t vertexCount, std::vector<Face>& kept) {
    kept.clear();
    for (uint32_t f = 0; f < faceCount; ++f) {
        const Face& face = faces[f];
        if (face.a < vertexCount && face.b < vertexCount && face.c < vertexCount) kept.push_back(face);
    }
    return faceCount - static_cast<uint32_t>(kept.size());
}

// Adds to the figures already in `cost`, so one ListCost can gather several lists.
void addListCost(const ObjectList& list, ListCost& cost) {
    for (const GfxCommand& c : list.commands) {
        switch (c.op) {
        case GfxOp::vertexLoad:
            ++cost.loads;
            cost.vertices += c.count;
            break;
        case GfxOp::triangle1:
        case GfxOp::triangle2:
            ++cost.triangleCommands;
            break;
        case GfxOp::end:
            break;
        }
    }
}

}  // namespace vorla
