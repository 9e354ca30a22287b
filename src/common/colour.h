// An 8-bit RGB colour: a material's diffuse colour as read, and a pixel of
// the preview.
#pragma once

#include <cstdint>

namespace vorla {

struct ColourRgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const ColourRgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const ColourRgb& o) const { return !(*this == o); }
};

}  // namespace vorla
