// The mapping file name chunk: the texel array of the current material.
#pragma once

#include "state/state.h"

namespace vorla {

void readMappingFilename(ConversionState& st);  // 0xA300

}  // namespace vorla
