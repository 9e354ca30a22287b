// Geometry of the current object: vertex positions, faces and their corner
// normals, registration in the scene registry.
#pragma once

#include "state/state.h"

namespace vorla {

// The geometry chunks of an object.
void readVertexList(ConversionState& st);          // 0x4110
void readFaceList(ConversionState& st);            // 0x4120
void readMappingCoordinates(ConversionState& st);  // 0x4140

// The reference form of the normals, kept for the tests and the benchmark
// that check storeObjectNormals against it; the conversion does not call it.
// Computes the three corner normals of `face` from vertices and stores
// each into normals at its corner's vertex index. The corner indices must
// be below the tables' capacity.
void storeFaceNormals(ConversionState& st, const Face& face);
// Leaves normals as storeFaceNormals called for faces entries 0 to
// count - 1 in turn would, computing only the corner normals that stay.
// A face with a corner at or above the tables' capacity is passed over.
void storeObjectNormals(ConversionState& st, uint16_t count);

// Appends the current object to the scene registry under its registered
// name (a repeated mesh name gets a "_k" suffix, which also becomes
// objectName). False, with the message printed and errorFlag raised, when a
// registry capacity would be exceeded.
bool registerObject(ConversionState& st);

inline bool isWaypointName(const char* name) { return name[0] == '#'; }

}  // namespace vorla
