// Writes the benchmark inputs into a directory, all of them legal scenes:
//   objects.3ds    256 mesh objects of 1,024 vertices, 1,024 faces and
//                  1,024 mapping coordinates each
//   bitmap.3ds     one material textured with BITMAP.BMP, 1,360 x 12,000
//                  pixels, 24-bit
//   cel.3ds        one material textured with IMAGE.CEL, 4,096 x 4,096
//   waypoints.3ds  512 waypoint positions, 256 of them registered
//   tiny.3ds       one triangle: the floor that the others are measured on
//   grid1024.3ds   one grid object of 1,024 vertices and 1,024 faces (-g)
//   grid65535.3ds  one grid object of 65,535 vertices and 65,535 faces (-g)
//   vorla_bench_inputs <directory>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "scene_builder.h"

using namespace scene;

namespace {

// A small deterministic generator, so that every run sees the same bytes.
struct Noise {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// The textured scenes: the material, and one quad that uses it.
Bytes texturedScene(const std::string& materialName, const std::string& imageName) {
    const std::vector<V3> v{{-64, -64, 0}, {64, -64, 0}, {64, 64, 0}, {-64, 64, 0}};
    const std::vector<UV> uv{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Tri> f{{0, 1, 2, 7}, {0, 2, 3, 7}};
    return mainChunk({
                         editor({
                             material(materialName, imageName),
                             meshObject("Panel", v, f, uv, {faceMaterial(materialName, {0, 1})}),
                         }),
                         keyframer(),
                     })
        .bytes();
}

// One mesh object: a 32 x 32 grid of vertices over a gently curved sheet,
// its first 1,024 triangles in row order, and planar mapping coordinates.
Chunk gridObject(int index, Noise& noise) {
    const int side = 32;
    std::vector<V3> v;
    std::vector<UV> uv;
    const float originX = static_cast<float>((index % 16) * 700 - 5600);
    const float originY = static_cast<float>((index / 16) * 700 - 5600);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float jitter = static_cast<float>(noise.next() % 1000) / 100.0f;
            const float height = static_cast<float>((x - 16) * (x - 16) + (y - 16) * (y - 16)) * 0.75f;
            v.push_back({originX + static_cast<float>(x) * 20.5f, originY + static_cast<float>(y) * 20.5f,
                         height + jitter});
            uv.push_back({static_cast<float>(x) / (side - 1), static_cast<float>(y) / (side - 1)});
        }
    }
    std::vector<Tri> f;
    for (int y = 0; y + 1 < side && f.size() < 1024; ++y) {
        for (int x = 0; x + 1 < side && f.size() < 1024; ++x) {
            const uint16_t a = static_cast<uint16_t>(y * side + x);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + side);
            const uint16_t d = static_cast<uint16_t>(c + 1);
            f.push_back({a, b, d, 7});
            if (f.size() < 1024) f.push_back({a, d, c, 7});
        }
    }
    std::vector<uint16_t> all(f.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
    char name[16];
    std::snprintf(name, sizeof name, "Sheet-%03d", index);
    return meshObject(name, v, f, uv, {faceMaterial(index % 2 == 0 ? "Grass" : "Rock", all)});
}

Bytes objectsScene() {
    Noise noise{0x1234567u};
    std::vector<Chunk> items{material("Grass"), material("Rock")};
    for (int i = 0; i < 256; ++i) items.push_back(gridObject(i, noise));
    return mainChunk({editor(std::move(items)), keyframer()}).bytes();
}

// A waypoint object: a small triangle of vertices around its position; a
// face list registers it.
Chunk waypoint(const std::string& name, float x, float y, float z, bool registered) {
    const std::vector<V3> v{{x - 2, y - 2, z}, {x + 2, y - 2, z}, {x, y + 2, z + 4}};
    std::vector<Chunk> mesh{vertexList(v), localAxes()};
    if (registered) mesh.push_back(faceList({{0, 1, 2, 7}}));
    return object(name, {triMesh(std::move(mesh))});
}

Bytes waypointScene() {
    static const char* const kTypes[] = {"door", "lamp", "spawn", "crate", "enemy", "exit", "key", "torch"};
    std::vector<Chunk> items;
    for (int i = 0; i < 512; ++i) {
        const std::string name = std::string("#") + kTypes[i % 8] + std::to_string(i);
        const float x = static_cast<float>((i % 32) * 150 - 2400) + 0.5f;
        const float y = static_cast<float>((i / 32) * 150 - 1200) + 0.25f;
        items.push_back(waypoint(name, x, y, static_cast<float>(i % 7) * 10.0f, i < 256));
    }
    return mainChunk({editor(std::move(items)), keyframer()}).bytes();
}

Bytes tinyScene() {
    return mainChunk({editor({meshObject("Tri", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2, 7}})}),
                      keyframer()})
        .bytes();
}

// 24-bit bitmap, rows bottom-up as stored; every row is width x 3 bytes,
// a multiple of four for the width used here, so there is no padding.
bool writeBitmap(const std::string& path, uint32_t width, uint32_t height) {
    std::ofstream out(path, std::ios::binary);
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    Bytes head{'B', 'M'};
    putU32(head, 54 + rowBytes * height);
    putU32(head, 0);
    putU32(head, 54);
    putU32(head, 40);
    putU32(head, width);
    putU32(head, height);
    putU16(head, 1);
    putU16(head, 24);
    putU32(head, 0);
    putU32(head, rowBytes * height);
    putU32(head, 2835);
    putU32(head, 2835);
    putU32(head, 0);
    putU32(head, 0);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    Noise noise{0xBADC0DEu};
    Bytes row(rowBytes, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // A gradient with grain: mostly four-digit texels, some dark ones.
            const uint32_t grain = noise.next();
            row[3 * x] = static_cast<uint8_t>((x * 255 / width) ^ (grain & 0x1F));
            row[3 * x + 1] = static_cast<uint8_t>((y * 255 / height) ^ ((grain >> 5) & 0x1F));
            row[3 * x + 2] = static_cast<uint8_t>(grain >> 16);
        }
        out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(out);
}

// 8-bit Animator cel: 32-byte header, 768-byte palette of 0..63 components,
// then width x height palette indices.
bool writeCel(const std::string& path, uint16_t width, uint16_t height) {
    std::ofstream out(path, std::ios::binary);
    Bytes head;
    putU16(head, 0x9119);
    putU16(head, width);
    putU16(head, height);
    putU16(head, 0);  // x
    putU16(head, 0);  // y
    head.push_back(8);  // bits per pixel
    head.push_back(0);  // uncompressed
    putU32(head, static_cast<uint32_t>(width) * height);
    head.resize(32, 0);
    for (int i = 0; i < 256; ++i) {
        head.push_back(static_cast<uint8_t>(i % 64));
        head.push_back(static_cast<uint8_t>((i * 7) % 64));
        head.push_back(static_cast<uint8_t>(63 - i % 64));
    }
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    Noise noise{0xCE1CE1u};
    Bytes row(width, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(noise.next());
        out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    return static_cast<bool>(out);
}

// One object of `count` vertices and the first `count` faces of a grid 64
// vertices wide over them.
Bytes singleGrid(uint32_t count) {
    std::vector<V3> v;
    for (uint32_t i = 0; i < count; ++i) v.push_back({float(i % 64) * 10.0f, float(i / 64) * 10.0f, float(i % 7)});
    std::vector<Tri> f;
    for (uint32_t i = 0; f.size() < count && i + 65 < count; ++i) {
        if (i % 64 == 63) continue;
        f.push_back({uint16_t(i), uint16_t(i + 1), uint16_t(i + 64), 7});
        if (f.size() < count) f.push_back({uint16_t(i + 1), uint16_t(i + 65), uint16_t(i + 64), 7});
    }
    return mainChunk({editor({meshObject("Grid", v, f)}), keyframer()}).bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = writeFile(dir + "/objects.3ds", objectsScene()) &&
                    writeFile(dir + "/bitmap.3ds", texturedScene("Big Bitmap", "BITMAP.BMP")) &&
                    writeBitmap(dir + "/BITMAP.BMP", 1360, 12000) &&
                    writeFile(dir + "/cel.3ds", texturedScene("Big Cel", "IMAGE.CEL")) &&
                    writeCel(dir + "/IMAGE.CEL", 4096, 4096) &&
                    writeFile(dir + "/waypoints.3ds", waypointScene()) && writeFile(dir + "/tiny.3ds", tinyScene()) &&
                    writeFile(dir + "/grid1024.3ds", singleGrid(1024)) &&
                    writeFile(dir + "/grid65535.3ds", singleGrid(65535));
    if (!ok) {
        std::fprintf(stderr, "cannot write the inputs into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
