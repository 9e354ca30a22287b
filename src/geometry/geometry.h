// The geometry chunks of the current object: vertex positions, faces and
// mapping coordinates.
#pragma once

#include "common/names.h"
#include "state/state.h"

namespace vorla {

// The geometry chunks of an object.
void readVertexList(ConversionState& st);          // 0x4110
void readFaceList(ConversionState& st);            // 0x4120
void readMappingCoordinates(ConversionState& st);  // 0x4140

}  // namespace vorla
