// The records of an object's geometry tables, as the chunks deliver them.
#pragma once

#include <cstdint>

namespace vorla {

struct Vec3f {
    float x, y, z;
};

struct Face {
    uint16_t a, b, c, flags;
};

struct MapCoord {
    float u, v;
};

struct Normal {
    int8_t x, y, z;
};

}  // namespace vorla
