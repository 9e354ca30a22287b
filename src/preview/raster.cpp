#include "preview/raster.h"

#include <algorithm>
#include <cmath>

namespace vorla {

namespace {

// The usual texture scale 0x8000 is 0.5, and S is in 1/32 texel.
constexpr double kTexelsPerS = 0.5 / 32.0;

// Light direction (towards the light), unit length: up and towards the viewer.
constexpr float kLightY = 0.8f;
constexpr float kLightZ = 0.6f;

// Twice the signed area of (a, b, p): positive when p lies left of a->b.
int64_t edgeValue(const ScreenVertex& a, const ScreenVertex& b, int64_t px, int64_t py) {
    return (int64_t{b.x} - a.x) * (py - a.y) - (int64_t{b.y} - a.y) * (px - a.x);
}

// A centre on edge a->b of a counter-clockwise triangle belongs to it when
// the inside lies below the edge (the edge runs towards -x); a vertical edge
// (which never meets a centre) belongs when the inside is to its right.
[[nodiscard]] bool ownsEdge(const ScreenVertex& a, const ScreenVertex& b) {
    return b.x < a.x || (b.x == a.x && b.y < a.y);
}

// Sum of three terms in an order fixed by their values, so that the same
// weights given in another vertex order (a mirrored triangle) give the same bits.
double sortedSum(double a, double b, double c) {
    if (a > b) std::swap(a, b);
    if (b > c) std::swap(b, c);
    if (a > b) std::swap(a, b);
    return (a + b) + c;
}

uint8_t expand5(unsigned c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); }

// floor(x) as an int, bounded so that the conversion is always defined.
int boundedFloor(double x) {
    if (!(x > -1e9)) return -1000000000;  // also NaN
    if (x > 1e9) return 1000000000;
    return static_cast<int>(std::floor(x));
}

}  // namespace

namespace {

int floorDiv32(int64_t n) { return static_cast<int>(n >= 0 ? n / 32 : -((-n + 31) / 32)); }

// floor(a / b) and ceil(a / b) for b > 0.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t ceilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

}  // namespace

int pixelColumn(int32_t x, int width) { return floorDiv32(int64_t{x} + 16 * int64_t{width}); }
int pixelRow(int32_t y, int height) { return floorDiv32(16 * int64_t{height} - y); }

int32_t snapToScreenUnits(double pixels) {
    const double magnitude = std::fabs(pixels) * 16.0;
    const int32_t halfLimit = (kMaxScreenUnits - 1) / 2;
    // NaN and anything beyond the limit end at the limit.
    const int32_t steps = magnitude < halfLimit ? static_cast<int32_t>(magnitude) : halfLimit;
    const int32_t units = steps * 2 + 1;
    return pixels < 0 ? -units : units;
}

FrameBuffers::FrameBuffers(int width, int height, ColourRgb background) {
    image.width = width;
    image.height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.rgb.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        image.rgb[i * 3] = background.r;
        image.rgb[i * 3 + 1] = background.g;
        image.rgb[i * 3 + 2] = background.b;
    }
    depth.assign(pixels, 0.0f);
}

[[nodiscard]] bool decodeTexel(uint16_t texel, ColourRgb& out) {
    out = ColourRgb{expand5((texel >> 11) & 31u), expand5((texel >> 6) & 31u), expand5((texel >> 1) & 31u)};
    return (texel & 1u) != 0;
}

int tileCoordinate(double texels, int shift, int mask, int size, bool clamp, bool mirror) {
    shift &= 15;  // the tile's fields are 4 bits wide
    mask &= 15;
    if (shift >= 11) {
        texels *= static_cast<double>(1 << (16 - shift));
    } else if (shift > 0) {
        texels /= static_cast<double>(1 << shift);
    }
    int i = boundedFloor(texels);
    if (mask == 0) return std::clamp(i, 0, size - 1);
    if (clamp) i = std::clamp(i, 0, size - 1);
    const int bits = std::min(mask, 10);
    if (mirror && ((i >> bits) & 1) != 0) i = ~i;
    i &= (1 << bits) - 1;
    return i < size ? i : i % size;
}

uint8_t sampleTexture(const LoadedTexture& texture, double s, double t, ColourRgb& out) {
    const int width = loadedWidth(texture), height = loadedHeight(texture);
    if (width <= 0 || height <= 0) {
        (void)decodeTexel(0, out);  // black; the 0 returned below is its alpha
        return 0;
    }
    const TextureLoad& load = texture.load;
    const int column = tileCoordinate(s * kTexelsPerS, load.shiftS, load.maskS, width, load.clamp, load.mirror);
    const int row = tileCoordinate(t * kTexelsPerS, load.shiftT, load.maskT, height, load.clamp, load.mirror);
    // Both indices are below the texture's sides (tileCoordinate); a texel
    // past the array reads 0 (loadedTexel).
    const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
    (void)decodeTexel(loadedTexel(texture, i), out);  // the alpha is the texture unit's, below
    return loadedAlpha(texture, i);
}

float vertexShade(float nx, float ny, float nz) {
    (void)nx;  // the light has no X part
    const float dot = (ny * kLightY + nz * kLightZ) / 127.0f;
    return std::min(1.0f, kAmbient + std::max(0.0f, dot));
}

Shade vertexShade(const PreviewLights& lights, float nx, float ny, float nz) {
    if (!lights.sceneLights) return Shade(vertexShade(nx, ny, nz));
    Shade sum(lights.ambient.r, lights.ambient.g, lights.ambient.b);
    const float x = nx / 127.0f, y = ny / 127.0f, z = nz / 127.0f;
    for (const PreviewLight& light : lights.lights) {
        const float facing = std::max(0.0f, x * light.x + y * light.y + z * light.z);
        sum.r += light.r * facing;
        sum.g += light.g * facing;
        sum.b += light.b * facing;
    }
    return Shade(std::min(1.0f, sum.r), std::min(1.0f, sum.g), std::min(1.0f, sum.b));
}

namespace {

uint8_t shadedChannel(uint8_t c, float shade) {
    const float k = std::clamp(shade, 0.0f, 1.0f);
    return static_cast<uint8_t>(static_cast<float>(c) * k + 0.5f);
}

}  // namespace

ColourRgb shaded(ColourRgb colour, float shade) { return shaded(colour, Shade(shade)); }

ColourRgb shaded(ColourRgb colour, const Shade& shade) {
    return ColourRgb{shadedChannel(colour.r, shade.r), shadedChannel(colour.g, shade.g), shadedChannel(colour.b, shade.b)};
}

ColourRgb blended(ColourRgb colour, ColourRgb behind, uint8_t alpha) {
    const unsigned a = alpha;
    auto channel = [a](uint8_t c, uint8_t m) { return static_cast<uint8_t>((c * a + m * (255u - a) + 127u) / 255u); };
    return ColourRgb{channel(colour.r, behind.r), channel(colour.g, behind.g), channel(colour.b, behind.b)};
}

void drawTriangle(const ScreenVertex (&v)[3], const Surface& surface, FrameBuffers& fb) {
    const int width = fb.image.width;
    const int height = fb.image.height;
    const int64_t area = edgeValue(v[0], v[1], v[2].x, v[2].y);
    if (area <= 0) return;  // back face, or no area

    // Pixel column i has its centre at (2i + 1 - width) * 16 units, row j
    // (from the top) at (height - 2j - 1) * 16.
    const int32_t minX = std::min({v[0].x, v[1].x, v[2].x});
    const int32_t maxX = std::max({v[0].x, v[1].x, v[2].x});
    const int32_t minY = std::min({v[0].y, v[1].y, v[2].y});
    const int32_t maxY = std::max({v[0].y, v[1].y, v[2].y});
    const int i0 = std::max(0, pixelColumn(minX, width));
    const int i1 = std::min(width - 1, pixelColumn(maxX, width));
    const int j0 = std::max(0, pixelRow(maxY, height));
    const int j1 = std::min(height - 1, pixelRow(minY, height));

    // Edge k runs between the two corners other than k. Its value at a
    // pixel centre (edgeValue, exact in 64 bits) changes by stepX from one
    // column to the next and by stepY from one row to the next (down), so
    // it is stepped over the rows and across each row's span instead of
    // evaluated at every pixel of the bounding box.
    struct Edge {
        int64_t row;    // at column i0 of the current row
        int64_t stepX;  // one column right
        int64_t stepY;  // one row down
        bool owns;      // a centre exactly on it belongs to the triangle
    };
    const int64_t px0 = (2 * int64_t{i0} + 1 - width) * 16;
    const int64_t py0 = (int64_t{height} - 2 * int64_t{j0} - 1) * 16;
    Edge edges[3];
    for (int k = 0; k < 3; ++k) {
        const ScreenVertex& a = v[(k + 1) % 3];
        const ScreenVertex& b = v[(k + 2) % 3];
        edges[k].row = edgeValue(a, b, px0, py0);
        edges[k].stepX = -(int64_t{b.y} - a.y) * 32;
        edges[k].stepY = -(int64_t{b.x} - a.x) * 32;
        edges[k].owns = ownsEdge(a, b);
    }
    const double areaD = static_cast<double>(area);
    auto inside = [](int64_t e, bool owns) { return e > 0 || (e == 0 && owns); };
    const int columns = i1 - i0 + 1;

    for (int j = j0; j <= j1; ++j) {
        // The columns n (from i0) inside all three edges: each edge's value
        // is linear in n, so it bounds n from one side (or not at all).
        int64_t first = 0, last = int64_t{columns} - 1;
        for (const Edge& e : edges) {
            if (e.stepX > 0) {
                // e.row + stepX n > 0 (>= 0 when the edge is owned)
                const int64_t n = e.owns ? ceilDiv(-e.row, e.stepX) : floorDiv(-e.row, e.stepX) + 1;
                first = std::max(first, n);
            } else if (e.stepX < 0) {
                const int64_t n = e.owns ? floorDiv(e.row, -e.stepX) : ceilDiv(e.row, -e.stepX) - 1;
                last = std::min(last, n);
            } else if (!inside(e.row, e.owns)) {
                last = -1;
            }
        }
        if (first > last) {
            for (Edge& e : edges) e.row += e.stepY;
            continue;
        }
        // 0 <= first <= last < columns: the products stay far inside 64 bits.
        int64_t e0 = edges[0].row + edges[0].stepX * first;
        int64_t e1 = edges[1].row + edges[1].stepX * first;
        int64_t e2 = edges[2].row + edges[2].stepX * first;
        for (int64_t n = first; n <= last; ++n, e0 += edges[0].stepX, e1 += edges[1].stepX, e2 += edges[2].stepX) {
            const int i = i0 + static_cast<int>(n);
            if (!inside(e0, edges[0].owns) || !inside(e1, edges[1].owns) || !inside(e2, edges[2].owns)) continue;
            const double w0 = static_cast<double>(e0), w1 = static_cast<double>(e1), w2 = static_cast<double>(e2);
            const double invW = sortedSum(w0 * v[0].invW, w1 * v[1].invW, w2 * v[2].invW) / areaD;
            const float depth = static_cast<float>(invW);
            // i and j are inside the picture (the ranges above).
            const std::size_t index = static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i);
            if (!(depth > fb.depth[index])) continue;
            auto along = [&](float Shade::*c) {
                return static_cast<float>(sortedSum(w0 * (v[0].shade.*c), w1 * (v[1].shade.*c), w2 * (v[2].shade.*c)) / areaD);
            };
            const Shade shade(along(&Shade::r), along(&Shade::g), along(&Shade::b));
            ColourRgb colour = surface.colour;
            uint8_t alpha = surface.alpha;
            if (surface.texture != nullptr) {
                const double perspective = invW * areaD;
                const double s = sortedSum(w0 * v[0].sOverW, w1 * v[1].sOverW, w2 * v[2].sOverW) / perspective;
                const double t = sortedSum(w0 * v[0].tOverW, w1 * v[1].tOverW, w2 * v[2].tOverW) / perspective;
                alpha = combinedAlpha(alpha, surface.texelAlpha, sampleTexture(*surface.texture, s, t, colour));
            }
            if (isHole(surface.renderMode, alpha)) continue;
            ColourRgb out = shaded(colour, shade);
            if (surface.renderMode == PreviewRenderMode::translucent) {
                out = blended(out, fb.image.at(i, j), alpha);
            } else {
                fb.depth[index] = depth;
            }
            fb.image.rgb[index * 3] = out.r;
            fb.image.rgb[index * 3 + 1] = out.g;
            fb.image.rgb[index * 3 + 2] = out.b;
        }
        for (Edge& e : edges) e.row += e.stepY;
    }
}

}  // namespace vorla
