// Writes the bundled example scene, examples/scene.3ds, and its texture,
// examples/crate.bmp: a textured crate, a pyramid and two lamp waypoints.
//   vorla_make_example <directory>
#include <cstdio>
#include <string>

#include "scene_builder.h"

using namespace scene;

namespace {

// A 32 x 32 24-bit bitmap: a crate face, planks and a dark border.
Bytes crateBitmap() {
    const int w = 32, h = 32;
    Bytes b{'B', 'M'};
    // The size field counts the 54 header bytes and the pixels: 54 + 32 * 32 * 3 = 3126. A row is
    // 96 bytes, already a multiple of 4, so no padding is written; a width that breaks this would
    // need it.
    putU32(b, 54 + w * h * 3);
    putU32(b, 0);
    putU32(b, 54);
    putU32(b, 40);
    putU32(b, w);
    putU32(b, h);
    putU16(b, 1);
    putU16(b, 24);
    putU32(b, 0);
    putU32(b, w * h * 3);
    putU32(b, 2835);
    putU32(b, 2835);
    putU32(b, 0);
    putU32(b, 0);
    // A positive height means rows are stored bottom-up, so y = 0 is the lowest row of the
    // picture.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            const bool brace = x == y || x == w - 1 - y;
            uint8_t r = 176, g = 120, bl = 64;  // wood
            // Later tests overwrite earlier ones: pixel (8, 8) lies on a plank gap and on a brace
            // and ends in the brace colour, while the border wins over both.
            if (y % 8 == 0) r = 140, g = 96, bl = 48;  // plank gaps
            if (brace) r = 120, g = 80, bl = 40;
            if (border) r = 60, g = 40, bl = 20;
            // 24-bit bitmaps store blue first.
            b.push_back(bl);
            b.push_back(g);
            b.push_back(r);
        }
    }
    return b;
}

// The eight corners are shared between faces, so each has a single UV for all the sides that meet
// there.
Chunk crate() {
    const float s = 50.0f;
    std::vector<V3> v{{-s, -s, 0}, {s, -s, 0}, {s, s, 0}, {-s, s, 0},
                      {-s, -s, 2 * s}, {s, -s, 2 * s}, {s, s, 2 * s}, {-s, s, 2 * s}};
    std::vector<UV> uv{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Corners run counterclockwise seen from outside, which makes the normals point outward; keep
    // that order when changing a face.
    std::vector<Tri> f{{0, 2, 1, 6}, {0, 3, 2, 3}, {4, 5, 6, 6}, {4, 6, 7, 3}, {0, 1, 5, 6}, {0, 5, 4, 3},
                       {1, 2, 6, 6}, {1, 6, 5, 3}, {2, 3, 7, 6}, {2, 7, 6, 3}, {3, 0, 4, 6}, {3, 4, 7, 3}};
    // Lists all twelve triangles, 0 to 11, so that the one material covers the whole crate.
    std::vector<uint16_t> all;
    for (uint16_t i = 0; i < f.size(); ++i) all.push_back(i);
    return meshObject("Crate-01", v, f, uv, {faceMaterial("Crate Wood", all)});
}

// Passes neither UVs nor face materials, unlike the crate.
Chunk pyramid() {
    std::vector<V3> v{{200, -40, 0}, {280, -40, 0}, {280, 40, 0}, {200, 40, 0}, {240, 0, 90}};
    std::vector<Tri> f{{0, 2, 1, 7}, {0, 3, 2, 7}, {0, 1, 4, 7}, {1, 2, 4, 7}, {2, 3, 4, 7}, {3, 0, 4, 7}};
    return meshObject("Pyramid", v, f);
}

// A small triangle marks the spot: x = 120, y = -80.75 gives corners from 118 to 122 in x, at
// heights 150 and 154.
Chunk lamp(const std::string& name, float x, float y) {
    std::vector<V3> v{{x - 2, y - 2, 150}, {x + 2, y - 2, 150}, {x, y + 2, 154}};
    return meshObject(name, v, {{0, 1, 2, 7}});
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "examples";
    // "Crate Wood" must match the name crate() gives its faces, and its definition precedes them.
    const Chunk scene = mainChunk({
        Chunk(0x0002, Bytes{3, 0, 0, 0}),  // file version, skipped
        editor({
            Chunk(0x3D3E, Bytes{3, 0, 0, 0}),  // mesh version, skipped
            material("Crate Wood", "crate.bmp"),
            material("Stone"),
            crate(),
            pyramid(),
            lamp("#lamp1", -120.5f, 80.25f),
            lamp("#lamp2", 120.0f, -80.75f),
        }),
        keyframer(),
    });
    if (!writeFile(dir + "/scene.3ds", scene.bytes()) || !writeFile(dir + "/crate.bmp", crateBitmap())) {
        std::fprintf(stderr, "cannot write the example into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
