// Writes the benchmark inputs into a directory, all of them legal scenes:
//   objects.3ds    256 mesh objects of 1,024 vertices, 1,024 faces and
//                  1,024 mapping coordinates each
//   overlap.3ds    the same sheets spread four times as wide from the same
//                  corners: large triangles, about 13 over every point
//   bitmap.3ds     one material textured with BITMAP.BMP, 1,360 x 12,000
//                  pixels, 24-bit
//   cel.3ds        one material textured with IMAGE.CEL, 4,096 x 4,096
//   waypoints.3ds  512 waypoint positions, 256 of them registered
//   tiny.3ds       one triangle: the floor that the others are measured on
//   grid1024.3ds   one grid object of 1,024 vertices and 1,024 faces (-g)
//   grid65535.3ds  one grid object of 65,535 vertices and 65,535 faces (-g)
//   objects_lit.3ds, grid65535_lit.3ds
//                  objects.3ds and grid65535.3ds with the scene's lights
//                  (-l): an ambient colour, three omni lights (one with a
//                  range) and a spotlight with a range
//   rgb1k.3ds ... prog1k.3ds
//                  one material textured with a PNG or JPEG picture each (-t):
//                  RGB1K.PNG, RGBA1K.PNG, RGB4K.PNG, RGBA4K.PNG (1,024 x 1,024
//                  and 4,000 x 4,000, non-interlaced, RGB and RGBA),
//                  BASE1K.JPG, BASE4K.JPG (baseline), and the two that are
//                  decoded whole: ILACE1K.PNG (Adam7) and PROG1K.JPG
//                  (progressive), 1,024 x 1,024
//   anim<N>_<F>.3ds for N of 64, 128, 256 and F of 151, 301, 601
//                  N cubes, each the node of a keyframer whose segment is
//                  0..F-1, moved and turned by ten keys evenly spread over
//                  it (-k poses every node at each of the F frames)
//   objects_static.3ds
//                  objects.3ds with a keyframer of one node per object,
//                  each a single position key: nothing moves
//   vorla_bench_inputs <directory>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "keyframer_builder.h"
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
// `spacing` is the distance of neighbouring vertices; the sheets' corners
// stand 700 units apart, so a spacing above 700 / 31 makes them overlap.
Chunk gridObject(int index, Noise& noise, float spacing = 20.5f) {
    const int side = 32;
    std::vector<V3> v;
    std::vector<UV> uv;
    const float originX = static_cast<float>((index % 16) * 700 - 5600);
    const float originY = static_cast<float>((index / 16) * 700 - 5600);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float jitter = static_cast<float>(noise.next() % 1000) / 100.0f;
            const float height = static_cast<float>((x - 16) * (x - 16) + (y - 16) * (y - 16)) * 0.75f;
            v.push_back({originX + static_cast<float>(x) * spacing, originY + static_cast<float>(y) * spacing,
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
    char name[24];  // "Sheet-" and any int
    std::snprintf(name, sizeof name, "Sheet-%03d", index);
    return meshObject(name, v, f, uv, {faceMaterial(index % 2 == 0 ? "Grass" : "Rock", all)});
}

// The scene's lights of the lit variants, after its objects as modelling
// tools write them.
void addLights(std::vector<Chunk>& items) {
    items.insert(items.begin(), ambientLight(byteColour(30, 30, 40)));
    items.push_back(lightObject("Sun", {5000, 4000, 8000}, {byteColour(255, 240, 220)}));
    items.push_back(lightObject("Sky", {-3000, -2000, 6000}, {floatColour(0.2f, 0.3f, 0.6f), multiplier(0.8f)}));
    items.push_back(lightObject("Lamp", {300, 300, 100}, {byteColour(255, 180, 90), rangeStart(100), rangeEnd(900)}));
    items.push_back(lightObject("Spot", {320, 320, 600},
                                {byteColour(200, 200, 255), spotlight({320, 320, 0}, 30, 60), rangeStart(500), rangeEnd(1500)}));
}

Bytes objectsScene(bool lit, float spacing = 20.5f) {
    Noise noise{0x1234567u};
    std::vector<Chunk> items{material("Grass"), material("Rock")};
    for (int i = 0; i < 256; ++i) items.push_back(gridObject(i, noise, spacing));
    if (lit) addLights(items);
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

// The pixels of the PNG and JPEG pictures: the bitmap's gradient with
// grain, so that neither compression has it easy; alpha a second gradient.
void pictureRow(Noise& noise, uint32_t y, uint32_t width, uint32_t height, int channels, Bytes& row) {
    row.resize(static_cast<std::size_t>(width) * channels);
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t grain = noise.next();
        uint8_t* p = &row[static_cast<std::size_t>(x) * channels];
        p[0] = static_cast<uint8_t>((x * 255 / width) ^ (grain & 0x1F));
        p[1] = static_cast<uint8_t>((y * 255 / height) ^ ((grain >> 5) & 0x1F));
        p[2] = static_cast<uint8_t>((grain >> 16) & 0x3F);
        if (channels == 4) p[3] = static_cast<uint8_t>(((x + y) * 255 / (width + height)) | (grain >> 30));
    }
}

// libpng's errors end the generator: they mean the disk is full or the
// library is broken, and no input would be worth timing then.
[[noreturn]] void pngWriteError(png_structp, png_const_charp message) {
    std::fprintf(stderr, "libpng: %s\n", message);
    std::exit(1);
}

// An 8-bit RGB or RGBA PNG; the rows of an interlaced one are all held, as
// libpng writes the seven passes from them.
bool writePng(const std::string& path, uint32_t width, uint32_t height, int channels, bool interlaced) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngWriteError, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    std::vector<Bytes> rows(interlaced ? height : 1);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    Noise noise{0x9E3779B9u};
    if (interlaced) {
        std::vector<png_bytep> pointers(height);
        for (uint32_t y = 0; y < height; ++y) {
            pictureRow(noise, y, width, height, channels, rows[y]);
            pointers[y] = rows[y].data();
        }
        png_write_image(png, pointers.data());
    } else {
        for (uint32_t y = 0; y < height; ++y) {
            pictureRow(noise, y, width, height, channels, rows[0]);
            png_write_row(png, rows[0].data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// A JPEG of quality 90, 4:2:0, baseline or progressive.
bool writeJpeg(const std::string& path, uint32_t width, uint32_t height, bool progressive) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);  // exits the program on an error
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    Noise noise{0x9E3779B9u};
    Bytes row;
    for (uint32_t y = 0; y < height; ++y) {
        pictureRow(noise, y, width, height, 3, row);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

// One PNG or JPEG picture and the scene textured with it: `name`.3ds.
bool writePictureCase(const std::string& dir, const std::string& name, const std::string& image, bool written) {
    return written && writeFile(dir + "/" + name + ".3ds", texturedScene(name, image));
}

bool writePictureCases(const std::string& dir) {
    return writePictureCase(dir, "rgb1k", "RGB1K.PNG", writePng(dir + "/RGB1K.PNG", 1024, 1024, 3, false)) &&
           writePictureCase(dir, "rgba1k", "RGBA1K.PNG", writePng(dir + "/RGBA1K.PNG", 1024, 1024, 4, false)) &&
           writePictureCase(dir, "rgb4k", "RGB4K.PNG", writePng(dir + "/RGB4K.PNG", 4000, 4000, 3, false)) &&
           writePictureCase(dir, "rgba4k", "RGBA4K.PNG", writePng(dir + "/RGBA4K.PNG", 4000, 4000, 4, false)) &&
           writePictureCase(dir, "base1k", "BASE1K.JPG", writeJpeg(dir + "/BASE1K.JPG", 1024, 1024, false)) &&
           writePictureCase(dir, "base4k", "BASE4K.JPG", writeJpeg(dir + "/BASE4K.JPG", 4000, 4000, false)) &&
           writePictureCase(dir, "ilace1k", "ILACE1K.PNG", writePng(dir + "/ILACE1K.PNG", 1024, 1024, 4, true)) &&
           writePictureCase(dir, "prog1k", "PROG1K.JPG", writeJpeg(dir + "/PROG1K.JPG", 1024, 1024, true));
}

// One object of `count` vertices and the first `count` faces of a grid 64
// vertices wide over them.
Bytes singleGrid(uint32_t count, bool lit = false) {
    std::vector<V3> v;
    for (uint32_t i = 0; i < count; ++i) v.push_back({float(i % 64) * 10.0f, float(i / 64) * 10.0f, float(i % 7)});
    std::vector<Tri> f;
    for (uint32_t i = 0; f.size() < count && i + 65 < count; ++i) {
        if (i % 64 == 63) continue;
        f.push_back({uint16_t(i), uint16_t(i + 1), uint16_t(i + 64), 7});
        if (f.size() < count) f.push_back({uint16_t(i + 1), uint16_t(i + 65), uint16_t(i + 64), 7});
    }
    std::vector<Chunk> items{meshObject("Grid", v, f)};
    if (lit) addLights(items);
    return mainChunk({editor(std::move(items)), keyframer()}).bytes();
}

// The animated scenes: `count` cubes in a row, each its own node; every
// node moves and turns through keys at every tenth of the segment
// 0..frames-1 (frames - 1 a multiple of 10).
Bytes animatedScene(int count, uint32_t frames) {
    const std::vector<V3> cube{{-5, -5, -5}, {5, -5, -5}, {5, 5, -5}, {-5, 5, -5},
                               {-5, -5, 5},  {5, -5, 5},  {5, 5, 5},  {-5, 5, 5}};
    const std::vector<Tri> faces{{0, 2, 1, 7}, {0, 3, 2, 7}, {4, 5, 6, 7}, {4, 6, 7, 7}, {0, 1, 5, 7}, {0, 5, 4, 7},
                                 {1, 2, 6, 7}, {1, 6, 5, 7}, {2, 3, 7, 7}, {2, 7, 6, 7}, {3, 0, 4, 7}, {3, 4, 7, 7}};
    std::vector<Chunk> items;
    const uint32_t last = frames - 1, step = last / 10;
    std::vector<Chunk> nodes{segment(0, last)};
    for (int i = 0; i < count; ++i) {
        const std::string name = "Cube" + std::to_string(i);
        items.push_back(meshObject(name, cube, faces));
        std::vector<Key> moves, turns;
        for (uint32_t f = 0; f <= last; f += step) {
            const float t = static_cast<float>(f) * 300.0f / static_cast<float>(last);
            moves.push_back(Key{f, {static_cast<float>(i % 16) * 20 + t * 0.1f, static_cast<float>(i / 16) * 20, t * 0.05f}});
            turns.push_back(Key{f, {f == 0 ? 0.0f : 0.3f, 0, 0, 1}});
        }
        nodes.push_back(node(static_cast<uint16_t>(i), name, 0xFFFF, {positionTrack(moves), rotationTrack(turns)}));
    }
    return mainChunk({editor(std::move(items)), keyframerOf(std::move(nodes))}).bytes();
}

bool writeAnimatedScenes(const std::string& dir) {
    for (const int nodes : {64, 128, 256}) {
        for (const uint32_t frames : {151u, 301u, 601u}) {
            const std::string name = "/anim" + std::to_string(nodes) + "_" + std::to_string(frames) + ".3ds";
            if (!writeFile(dir + name, animatedScene(nodes, frames))) return false;
        }
    }
    return true;
}

// objects.3ds with a node of one position key for each object.
Bytes staticKeyframerScene() {
    Noise noise{0x1234567u};
    std::vector<Chunk> items{material("Grass"), material("Rock")};
    std::vector<Chunk> nodes{segment(0, 300)};
    for (int i = 0; i < 256; ++i) {
        items.push_back(gridObject(i, noise, 20.5f));
        char name[24];  // "Sheet-" and any int
        std::snprintf(name, sizeof name, "Sheet-%03d", i);
        nodes.push_back(node(static_cast<uint16_t>(i), name, 0xFFFF, {positionTrack({Key{0, {0, 0, 0}}})}));
    }
    return mainChunk({editor(std::move(items)), keyframerOf(std::move(nodes))}).bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = writeFile(dir + "/objects.3ds", objectsScene(false)) &&
                    writeFile(dir + "/overlap.3ds", objectsScene(false, 82.0f)) &&
                    writeFile(dir + "/objects_lit.3ds", objectsScene(true)) &&
                    writeFile(dir + "/grid65535_lit.3ds", singleGrid(65535, true)) &&
                    writeFile(dir + "/bitmap.3ds", texturedScene("Big Bitmap", "BITMAP.BMP")) &&
                    writeBitmap(dir + "/BITMAP.BMP", 1360, 12000) &&
                    writeFile(dir + "/cel.3ds", texturedScene("Big Cel", "IMAGE.CEL")) &&
                    writeCel(dir + "/IMAGE.CEL", 4096, 4096) &&
                    writeFile(dir + "/waypoints.3ds", waypointScene()) && writeFile(dir + "/tiny.3ds", tinyScene()) &&
                    writeFile(dir + "/grid1024.3ds", singleGrid(1024)) &&
                    writeFile(dir + "/grid65535.3ds", singleGrid(65535)) && writePictureCases(dir) &&
                    writeAnimatedScenes(dir) && writeFile(dir + "/objects_static.3ds", staticKeyframerScene());
    if (!ok) {
        std::fprintf(stderr, "cannot write the inputs into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
