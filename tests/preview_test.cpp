// The preview renderer: one triangle's coverage, depth, culling, texturing
// and light; the framing camera; the whole picture and its PNG file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "preview/camera.h"
#include "preview/png_file.h"
#include "preview/raster.h"
#include "preview/render.h"
#include "preview/target.h"
#include "stb_png.h"
#include "test_util.h"

namespace {

using namespace vorla;

constexpr ColourRgb kBlack{0, 0, 0};
constexpr ColourRgb kRed{248, 0, 0};

// A vertex at a centred screen position in pixels (Y up).
ScreenVertex at(double x, double y, float invW = 1.0f, float s = 0, float t = 0, float shade = 1.0f) {
    ScreenVertex v;
    v.x = snapToScreenUnits(x);
    v.y = snapToScreenUnits(y);
    v.invW = invW;
    v.sOverW = s * invW;
    v.tOverW = t * invW;
    v.shade = shade;
    return v;
}

void draw(FrameBuffers& fb, ScreenVertex a, ScreenVertex b, ScreenVertex c, Surface surface) {
    const ScreenVertex v[3] = {a, b, c};
    drawTriangle(v, surface, fb);
}

Surface flat(ColourRgb colour) {
    Surface s;
    s.colour = colour;
    return s;
}

bool drawn(const FrameBuffers& fb, int x, int y) { return fb.depth[static_cast<std::size_t>(y * fb.image.width + x)] > 0; }

int coveredCount(const FrameBuffers& fb) {
    int n = 0;
    for (const float d : fb.depth) n += d > 0 ? 1 : 0;
    return n;
}

TEST(PreviewRaster, TrianglesSharingAnEdgeCoverEachPixelOnce) {
    // Convex quads split along either diagonal: within a split no pixel is
    // drawn twice, and both splits cover the same pixels. The diagonals at
    // 45 degrees pass exactly through pixel centres.
    struct Quad {
        const char* name;
        double p[4][2];  // counter-clockwise
    };
    const Quad quads[] = {
        {"square", {{-6, -6}, {6, -6}, {6, 6}, {-6, 6}}},
        {"diamond", {{0, -7}, {7, 0}, {0, 7}, {-7, 0}}},
        {"skewed", {{-7, -5}, {5, -7}, {7.3, 6.1}, {-2.2, 4.9}}},
        {"off the picture", {{-20, -3}, {3, -20}, {20, 3}, {-3, 20}}},
    };
    for (const Quad& q : quads) {
        SCOPED_TRACE(q.name);
        ScreenVertex v[4];
        for (int k = 0; k < 4; ++k) v[k] = at(q.p[k][0], q.p[k][1]);
        std::vector<float> unions[2];
        for (int split = 0; split < 2; ++split) {
            const int a = split, b = split + 1, c = split + 2, d = (split + 3) % 4;
            FrameBuffers first(24, 20, kBlack), second(24, 20, kBlack);
            draw(first, v[a], v[b], v[c], flat(kRed));
            draw(second, v[a], v[c], v[d], flat(kRed));
            ASSERT_GT(coveredCount(first), 0);
            ASSERT_GT(coveredCount(second), 0);
            std::vector<float>& both = unions[split];
            both.resize(first.depth.size());
            for (std::size_t i = 0; i < both.size(); ++i) {
                EXPECT_FALSE(first.depth[i] > 0 && second.depth[i] > 0) << "pixel " << i << " drawn twice";
                both[i] = first.depth[i] + second.depth[i];
            }
        }
        EXPECT_EQ(unions[0], unions[1]);
    }
}

TEST(PreviewRaster, TheNearerTriangleWinsInEitherDrawOrder) {
    const ColourRgb near{10, 200, 30}, far{200, 10, 30};
    auto picture = [&](bool nearFirst) {
        FrameBuffers fb(20, 20, kBlack);
        const ScreenVertex n[3] = {at(-8, -8, 0.5f), at(6, -8, 0.5f), at(-8, 6, 0.5f)};
        const ScreenVertex f[3] = {at(-6, -6, 0.25f), at(8, -6, 0.25f), at(8, 8, 0.25f)};
        for (int pass = 0; pass < 2; ++pass) {
            if ((pass == 0) == nearFirst) drawTriangle(n, flat(near), fb);
            else drawTriangle(f, flat(far), fb);
        }
        return fb.image;
    };
    const Image a = picture(true), b = picture(false);
    EXPECT_EQ(a.rgb, b.rgb);
    EXPECT_EQ(a.at(8, 10), near);   // both cover the centre
    EXPECT_EQ(a.at(17, 12), far);   // only the far one
    EXPECT_EQ(a.at(2, 2), kBlack);  // neither
}

// Of two triangles at the same depth the first drawn stays, as the
// console's depth compare keeps it: one drawn over its own copy in another
// colour does not change a pixel.
TEST(PreviewRaster, OfTwoCoincidentTrianglesTheFirstDrawnStays) {
    const ColourRgb first{10, 200, 30}, second{200, 10, 30};
    const ScreenVertex v[3] = {at(-8, -8, 0.5f), at(8, -8, 0.5f), at(-8, 8, 0.5f)};
    FrameBuffers once(20, 20, kBlack), twice(20, 20, kBlack);
    drawTriangle(v, flat(first), once);
    drawTriangle(v, flat(first), twice);
    drawTriangle(v, flat(second), twice);
    ASSERT_EQ(once.image.at(6, 12), first);
    EXPECT_EQ(twice.image.rgb, once.image.rgb);
    EXPECT_EQ(twice.depth, once.depth);
}

TEST(PreviewRaster, BackFacesAndFlatTrianglesAreCulled) {
    struct Case {
        const char* name;
        double p[3][2];
        bool drawn;
    };
    const Case cases[] = {
        {"counter-clockwise", {{-5, -5}, {5, -5}, {0, 5}}, true},
        {"clockwise", {{-5, -5}, {0, 5}, {5, -5}}, false},
        {"on a line", {{-5, -5}, {0, 0}, {5, 5}}, false},
        {"one point", {{1, 1}, {1, 1}, {1, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameBuffers fb(16, 16, kBlack);
        draw(fb, at(c.p[0][0], c.p[0][1]), at(c.p[1][0], c.p[1][1]), at(c.p[2][0], c.p[2][1]), flat(kRed));
        EXPECT_EQ(coveredCount(fb) > 0, c.drawn);
    }
}

// A texel array of 16-bit RGBA texels, row 0 first, and its load: the
// values a texture is drawn from.
struct TestTexture {
    TextureLoad load;
    WrittenTexture written;
    LoadedTexture loaded() const { return LoadedTexture{load, &written}; }
};

TestTexture testTexture(uint32_t side, uint8_t mask, std::vector<uint16_t> texels) {
    TestTexture t;
    t.load.width = t.load.height = side;
    t.load.maskS = t.load.maskT = mask;
    t.written.size = TextureSize{side, side};
    t.written.texels = std::move(texels);
    return t;
}

// 2 x 2 texels of four colours, row 0 first: red, green / blue, white.
TestTexture checker() { return testTexture(2, 1, {0xf801, 0x07c1, 0x003f, 0xffff}); }

const ColourRgb kTexRed{255, 0, 0}, kTexGreen{0, 255, 0}, kTexBlue{0, 0, 255}, kTexWhite{255, 255, 255};

// A quad over the whole 16 x 16 picture, S and T from 0 at its bottom left
// to sMax, tMax at its top right; S = 64 is one texel.
FrameBuffers texturedQuad(const LoadedTexture& texture, float sMax, float tMax, float invW = 1.0f,
                          PreviewRenderMode mode = PreviewRenderMode::opaque) {
    FrameBuffers fb(16, 16, kBlack);
    Surface surface;
    surface.texture = &texture;
    surface.renderMode = mode;
    surface.colour = ColourRgb{255, 255, 255};
    const ScreenVertex bl = at(-8, -8, invW, 0, 0), br = at(8, -8, invW, sMax, 0), tr = at(8, 8, invW, sMax, tMax),
                       tl = at(-8, 8, invW, 0, tMax);
    draw(fb, bl, br, tr, surface);
    draw(fb, bl, tr, tl, surface);
    return fb;
}

TEST(PreviewRaster, TextureRowZeroIsAtTheBottomAndSRunsRight) {
    const Image image = texturedQuad(checker().loaded(), 128, 128).image;
    EXPECT_EQ(image.at(1, 14), kTexRed);     // bottom left: row 0, column 0
    EXPECT_EQ(image.at(14, 14), kTexGreen);  // bottom right: row 0, column 1
    EXPECT_EQ(image.at(1, 1), kTexBlue);     // top left: row 1, column 0
    EXPECT_EQ(image.at(14, 1), kTexWhite);   // top right
}

TEST(PreviewRaster, TextureCoordinatesBeyondTheTextureRepeat) {
    // S and T to 4 texels: the checker twice in each direction.
    const Image image = texturedQuad(checker().loaded(), 256, 256).image;
    EXPECT_EQ(image.at(1, 14), kTexRed);
    EXPECT_EQ(image.at(9, 14), kTexRed);
    EXPECT_EQ(image.at(5, 14), kTexGreen);
    EXPECT_EQ(image.at(13, 6), kTexGreen);
    EXPECT_EQ(image.at(1, 1), kTexBlue);
    EXPECT_EQ(image.at(9, 9), kTexBlue);
}

TEST(PreviewRaster, TileShiftMaskAndClamp) {
    struct Case {
        double texels;
        int shift, mask, size, expected;
    };
    const Case cases[] = {
        {5.5, 0, 5, 32, 5},   {33, 0, 5, 32, 1},     {-1, 0, 5, 32, 31},   {-0.25, 0, 5, 32, 31},
        {10, 1, 5, 32, 5},    {31, 2, 5, 32, 7},     {1.5, 14, 5, 32, 6},  {3, 11, 5, 32, 0},
        {3.2, 15, 5, 32, 6},  {40, 0, 0, 32, 31},    {-3, 0, 0, 32, 0},    {20, 0, 5, 16, 4},
        {1e300, 0, 5, 32, 0}, {-1e300, 0, 0, 8, 0},  {7, 0, 15, 4, 3},     {2.9, 0, 1, 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tileCoordinate(c.texels, c.shift, c.mask, c.size), c.expected)
            << c.texels << " shift " << c.shift << " mask " << c.mask << " size " << c.size;
    }
}

TEST(PreviewRaster, PerspectiveCorrectTextureCoordinates) {
    // A floor going away: the far edge of the quad (top) has 1/w a quarter of
    // the near one's, so the near texel row fills most of the picture. T = 64
    // (the border of the two rows) lies 0.8 of the way up, not halfway as an
    // affine interpolation would have it.
    const TestTexture checkers = checker();
    const LoadedTexture texture = checkers.loaded();
    FrameBuffers fb(16, 16, kBlack);
    Surface surface;
    surface.texture = &texture;
    const ScreenVertex bl = at(-8, -8, 1.0f, 0, 0), br = at(8, -8, 1.0f, 64, 0), tr = at(8, 8, 0.25f, 64, 128),
                       tl = at(-8, 8, 0.25f, 0, 128);
    draw(fb, bl, br, tr, surface);
    draw(fb, bl, tr, tl, surface);
    EXPECT_EQ(fb.image.at(4, 14), kTexRed);
    EXPECT_EQ(fb.image.at(4, 6), kTexRed);  // affine: T = 76, blue
    EXPECT_EQ(fb.image.at(4, 4), kTexRed);
    EXPECT_EQ(fb.image.at(4, 2), kTexBlue);
}

TEST(PreviewRaster, TexelsOfAlphaZeroAreHolesOnlyInTheCutOutAndTranslucentModes) {
    TestTexture checkers = checker();
    checkers.written.texels[0] = 0xf800;  // red with the alpha bit 0
    const LoadedTexture texture = checkers.loaded();
    const struct {
        PreviewRenderMode mode;
        bool hole;
    } cases[] = {{PreviewRenderMode::opaque, false}, {PreviewRenderMode::cutOut, true}, {PreviewRenderMode::translucent, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(isHole(c.mode, 0), c.hole);
        EXPECT_FALSE(isHole(c.mode, 255));
        const FrameBuffers fb = texturedQuad(texture, 128, 128, 1.0f, c.mode);
        EXPECT_EQ(fb.image.at(1, 14), c.hole ? kBlack : kTexRed);
        EXPECT_EQ(drawn(fb, 1, 14), !c.hole);  // a hole leaves no depth either
        EXPECT_EQ(fb.image.at(14, 14), kTexGreen);
        if (c.mode == PreviewRenderMode::translucent) continue;  // writes no depth to hide what is behind
        // A triangle drawn later behind shows through a hole, and is hidden
        // by the texel drawn in the opaque mode.
        const ColourRgb blue{0, 0, 200};
        FrameBuffers behind = texturedQuad(texture, 128, 128, 0.5f, c.mode);
        draw(behind, at(-8, -8, 0.1f), at(8, -8, 0.1f), at(-8, 8, 0.1f), flat(blue));
        EXPECT_EQ(behind.image.at(1, 14), c.hole ? blue : kTexRed);
        EXPECT_EQ(behind.image.at(14, 14), kTexGreen);
    }
}

TEST(PreviewRaster, TranslucentTrianglesBlendAndLeaveTheDepth) {
    Surface glass = flat(ColourRgb{0, 0, 255});
    glass.renderMode = PreviewRenderMode::translucent;
    glass.alpha = 64;
    const ColourRgb green{0, 200, 0};
    // Blue at 64/255 over green: 200 x 191 / 255 = 149.8, 255 x 64 / 255.
    const ColourRgb mix{0, 150, 64};
    const struct Case {
        const char* what;
        float glassW, opaqueW;
        bool glassFirst;
        ColourRgb centre;
        float depth;
    } cases[] = {
        {"glass in front, drawn after", 0.5f, 0.25f, false, mix, 0.25f},
        {"glass behind: hidden", 0.25f, 0.5f, false, green, 0.5f},
        // The glass wrote no depth, so the opaque one behind it covers it.
        {"glass in front, drawn first", 0.5f, 0.25f, true, green, 0.25f},
        {"glass alone over the background", 0.5f, 0.0f, true, ColourRgb{0, 0, 64}, 0.0f},
    };
    for (const Case& c : cases) {
        FrameBuffers fb(20, 20, kBlack);
        const ScreenVertex g[3] = {at(-8, -8, c.glassW), at(8, -8, c.glassW), at(-8, 8, c.glassW)};
        const ScreenVertex o[3] = {at(-9, -9, c.opaqueW), at(9, -9, c.opaqueW), at(-9, 9, c.opaqueW)};
        for (int pass = 0; pass < 2; ++pass) {
            if ((pass == 0) == c.glassFirst) drawTriangle(g, glass, fb);
            else if (c.opaqueW > 0) drawTriangle(o, flat(green), fb);
        }
        EXPECT_EQ(fb.image.at(5, 12), c.centre) << c.what;
        EXPECT_EQ(fb.depth[12 * 20 + 5], c.depth) << c.what;
    }
    // Two layers of glass blend twice; alpha 255 replaces, 0 keeps.
    FrameBuffers twice(20, 20, kBlack);
    const ScreenVertex g[3] = {at(-8, -8), at(8, -8), at(-8, 8)};
    drawTriangle(g, glass, twice);
    drawTriangle(g, glass, twice);
    EXPECT_EQ(twice.image.at(5, 12), (ColourRgb{0, 0, 112}));  // 64 + (255 - 64) x 64 / 255 = 111.9
    EXPECT_EQ(blended(kRed, green, 255), kRed);
    EXPECT_EQ(blended(kRed, green, 0), green);
    EXPECT_EQ(blended(ColourRgb{255, 0, 1}, ColourRgb{0, 255, 0}, 128), (ColourRgb{128, 127, 1}));
}

// A texel's own alpha times the material's, rounded: an RGBA32 texel of
// alpha 200 under a material of alpha 200 is drawn at 157 / 255
// (200 x 200 / 255 = 156.9), red over blue (157, 0, 98).
TEST(PreviewRaster, TexelAlphaTimesMaterialAlphaIsRounded) {
    TestTexture red = testTexture(2, 1, {});
    red.written.packed = true;
    red.written.format = TextureFormat::rgba32;
    red.written.elements.assign(4, 0xff0000c8u);  // red, alpha 200
    const LoadedTexture texture = red.loaded();
    Surface surface;
    surface.texture = &texture;
    surface.colour = ColourRgb{255, 255, 255};
    surface.alpha = 200;
    surface.renderMode = PreviewRenderMode::translucent;
    FrameBuffers fb(16, 16, ColourRgb{0, 0, 255});
    draw(fb, at(-8, -8, 1.0f, 0, 0), at(8, -8, 1.0f, 128, 0), at(8, 8, 1.0f, 128, 128), surface);
    EXPECT_EQ(fb.image.at(12, 12), (ColourRgb{157, 0, 98}));
    EXPECT_EQ(combinedAlpha(200, true, 200), 157);
    EXPECT_EQ(combinedAlpha(255, true, 1), 1);
    EXPECT_EQ(combinedAlpha(1, true, 127), 0);
}

TEST(PreviewRaster, TexelsDecodeToEightBits) {
    ColourRgb c;
    EXPECT_TRUE(decodeTexel(0xffff, c));
    EXPECT_EQ(c, (ColourRgb{255, 255, 255}));
    EXPECT_FALSE(decodeTexel(0x0000, c));
    EXPECT_EQ(c, kBlack);
    EXPECT_TRUE(decodeTexel((16u << 11) | (1u << 6) | (8u << 1) | 1u, c));
    EXPECT_EQ(c, (ColourRgb{132, 8, 66}));
}

TEST(PreviewRaster, LightIsAmbientPlusTheLitPartClamped) {
    struct Case {
        int8_t nx, ny, nz;
        float expected;
    };
    const Case cases[] = {
        {0, 102, 76, 1.0f},                      // towards the light: clamped
        {0, 127, 0, 1.0f},                       // up: 0.375 + 0.8, clamped
        {0, 0, 127, kAmbient + 0.6f},            // towards the viewer
        {0, -127, 0, kAmbient},                  // down: ambient alone
        {127, 0, 0, kAmbient},                   // sideways
        {-127, 0, 0, kAmbient},
        {0, 0, 0, kAmbient},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(vertexShade(c.nx, c.ny, c.nz), c.expected) << int{c.nx} << "," << int{c.ny} << "," << int{c.nz};
    }
    EXPECT_EQ(shaded(ColourRgb{200, 100, 8}, 1.0f), (ColourRgb{200, 100, 8}));
    EXPECT_EQ(shaded(ColourRgb{200, 100, 8}, kAmbient), (ColourRgb{75, 38, 3}));
    FrameBuffers fb(16, 16, kBlack);
    draw(fb, at(-8, -8, 1, 0, 0, kAmbient), at(8, -8, 1, 0, 0, kAmbient), at(0, 8, 1, 0, 0, kAmbient), flat(ColourRgb{200, 100, 8}));
    EXPECT_EQ(fb.image.at(8, 8), (ColourRgb{75, 38, 3}));
}

TEST(PreviewCamera, EveryCornerOfTheBoxIsInThePicture) {
    struct Box {
        double min[3], max[3];
    };
    const Box boxes[] = {
        {{-100, -100, -100}, {100, 100, 100}},
        {{-3000, 0, -3000}, {3000, 10, 3000}},
        {{-5, -2000, -5}, {5, 2000, 5}},
        {{20000, 20000, -32000}, {32767, 32767, -30000}},
        {{7, 7, 7}, {7, 7, 7}},
    };
    const int sizes[][2] = {{640, 480}, {16, 300}, {300, 16}};
    for (const Box& box : boxes) {
        for (const auto& size : sizes) {
            Bounds bounds;
            bounds.add(box.min[0], box.min[1], box.min[2]);
            bounds.add(box.max[0], box.max[1], box.max[2]);
            const Camera camera = frameCamera(bounds, size[0], size[1]);
            for (int corner = 0; corner < 8; ++corner) {
                const double x = corner & 1 ? box.max[0] : box.min[0];
                const double y = corner & 2 ? box.max[1] : box.min[1];
                const double z = corner & 4 ? box.max[2] : box.min[2];
                const ViewPoint p = toView(camera, x, y, z);
                SCOPED_TRACE(testing::Message() << "corner " << x << "," << y << "," << z << " in " << size[0] << "x" << size[1]);
                ASSERT_GT(p.w, camera.nearW);
                EXPECT_LT(std::abs(screenX(camera, p)), size[0] / 2.0);
                EXPECT_LT(std::abs(screenY(camera, p)), size[1] / 2.0);
            }
        }
    }
}

TEST(PreviewCamera, LooksDownFromAboveAndInFront) {
    Bounds bounds;
    bounds.add(-100, -100, -100);
    bounds.add(100, 100, 100);
    const Camera camera = frameCamera(bounds, 640, 480);
    // The top of the box is seen, its near edge below the far one; the front
    // face is nearer than the back.
    const ViewPoint nearTop = toView(camera, 0, 100, 100), farTop = toView(camera, 0, 100, -100);
    EXPECT_LT(nearTop.w, farTop.w);
    EXPECT_LT(screenY(camera, nearTop), screenY(camera, farTop));
    EXPECT_GT(screenY(camera, toView(camera, 0, 100, 0)), screenY(camera, toView(camera, 0, -100, 0)));
    EXPECT_GT(screenX(camera, toView(camera, 100, 0, 0)), 0);
}

// A small scene: a textured floor, a lit coloured wall at an angle, an
// unbound triangle, and waypoints of two types.
PreviewScene sampleScene() {
    PreviewScene scene;
    // The scene refers to the floor's texels, kept as long as the program runs.
    static const TestTexture floor = [] {
        std::vector<uint16_t> texels;
        for (int i = 0; i < 16; ++i) texels.push_back(((i + i / 4) & 1) != 0 ? 0xffff : 0x2109);
        texels[5] = 0;  // a hole
        return testTexture(4, 2, texels);
    }();
    scene.textures.push_back(floor.loaded());
    auto vertex = [](int x, int y, int z, int s, int t, int nx, int ny, int nz) {
        VertexEntry v{};
        v.x = static_cast<int16_t>(x), v.y = static_cast<int16_t>(y), v.z = static_cast<int16_t>(z);
        v.s = static_cast<int16_t>(s), v.t = static_cast<int16_t>(t);
        v.nx = static_cast<int8_t>(nx), v.ny = static_cast<int8_t>(ny), v.nz = static_cast<int8_t>(nz);
        return v;
    };
    auto add = [&](VertexEntry a, VertexEntry b, VertexEntry c, Paint paint, ColourRgb colour) {
        PreviewTriangle t;
        t.v[0] = a, t.v[1] = b, t.v[2] = c;
        t.paint = paint;
        t.colour = colour;
        scene.triangles.push_back(t);
    };
    const VertexEntry f0 = vertex(-300, 0, 250, 0, 0, 0, 127, 0), f1 = vertex(400, 0, 250, 4096, 0, 0, 127, 0),
                        f2 = vertex(400, 0, -300, 4096, 3000, 0, 127, 0), f3 = vertex(-300, 0, -300, 0, 3000, 0, 127, 0);
    add(f0, f1, f2, Paint::texture, {});
    add(f0, f2, f3, Paint::texture, {});
    const VertexEntry w0 = vertex(-250, 0, -100, 0, 0, 90, 0, 90), w1 = vertex(-50, 0, -200, 0, 0, 90, 0, 90),
                        w2 = vertex(-50, 220, -200, 0, 0, 60, 60, 60), w3 = vertex(-250, 220, -100, 0, 0, 60, 60, 60);
    add(w0, w1, w2, Paint::colour, ColourRgb{60, 120, 230});
    add(w0, w2, w3, Paint::colour, ColourRgb{60, 120, 230});
    add(vertex(100, 0, 100, 0, 0, -20, 100, 70), vertex(300, 40, 60, 0, 0, 10, 120, 30), vertex(210, 180, 0, 0, 0, 0, 90, 90),
        Paint::unbound, {});
    // A pane of glass standing on the floor in front of the grey triangle.
    add(vertex(60, 0, 180, 0, 0, 0, 60, 110), vertex(280, 0, 180, 0, 0, 0, 60, 110), vertex(170, 150, 180, 0, 0, 0, 60, 110),
        Paint::colour, ColourRgb{250, 40, 40});
    scene.triangles.back().renderMode = PreviewRenderMode::translucent;
    scene.triangles.back().alpha = 100;
    scene.waypoints.push_back({150, 10, -200, "DOOR"});
    scene.waypoints.push_back({-200, 300, 150, "START"});
    return scene;
}

// The scene mirrored in X, with each triangle's winding reversed so that
// its front stays the front.
PreviewScene mirrored(PreviewScene scene) {
    for (PreviewTriangle& t : scene.triangles) {
        for (VertexEntry& v : t.v) {
            v.x = static_cast<int16_t>(-v.x);
            v.nx = static_cast<int8_t>(-v.nx);
        }
        std::swap(t.v[1], t.v[2]);
    }
    for (RecordedWaypoint& w : scene.waypoints) w.x = -w.x;
    return scene;
}

Image flippedLeftRight(const Image& image) {
    Image out = image;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int k = 0; k < 3; ++k) {
                out.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3 + k] =
                    image.rgb[(static_cast<std::size_t>(y) * image.width + (image.width - 1 - x)) * 3 + k];
            }
        }
    }
    return out;
}

TEST(PreviewScene, TheMirroredSceneGivesExactlyTheMirroredPicture) {
    // Exact, pixel for pixel: snapped vertices keep vertical edges off the
    // pixel centres, the fill rule favours no side, and the weights are
    // summed in an order that does not depend on the winding.
    const int sizes[][2] = {{160, 120}, {97, 64}};
    for (const auto& size : sizes) {
        Image picture, mirror;
        ASSERT_TRUE(renderPreview(sampleScene(), size[0], size[1], picture));
        ASSERT_TRUE(renderPreview(mirrored(sampleScene()), size[0], size[1], mirror));
        EXPECT_NE(picture.rgb, flippedLeftRight(picture).rgb);  // not symmetric by itself
        EXPECT_EQ(flippedLeftRight(picture).rgb, mirror.rgb) << size[0] << "x" << size[1];
    }
}

TEST(PreviewScene, DrawsBackgroundMaterialsAndWaypoints) {
    PreviewScene scene = sampleScene();
    Image image;
    ASSERT_TRUE(renderPreview(scene, 160, 120, image));
    ASSERT_EQ(image.rgb.size(), 160u * 120u * 3u);
    EXPECT_EQ(image.at(0, 0), kBackground);
    int grey = 0, wall = 0, door = 0, start = 0, glass = 0;
    const ColourRgb doorColour = waypointColour("DOOR"), startColour = waypointColour("START");
    ASSERT_NE(doorColour, startColour);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const ColourRgb c = image.at(x, y);
            grey += c.r == c.g && c.g == c.b && c.r > 100 && c != ColourRgb{255, 255, 255} ? 1 : 0;
            wall += c.b > 150 && c.r < 100 ? 1 : 0;
            door += c == doorColour ? 1 : 0;
            start += c == startColour ? 1 : 0;
            // The red glass over what is behind it: never its full red.
            glass += c.r > c.g + 40 && c.r < 200 && c != doorColour && c != startColour ? 1 : 0;
        }
    }
    EXPECT_GT(grey, 20);
    EXPECT_GT(wall, 20);
    EXPECT_GT(glass, 20);
    EXPECT_EQ(door, 9);  // a cross of arms 2 in a 160 x 120 picture
    EXPECT_EQ(start, 9);

    Image none;
    EXPECT_FALSE(renderPreview(scene, 0, 10, none));
    EXPECT_FALSE(renderPreview(scene, 10, 4097, none));
    EXPECT_TRUE(none.rgb.empty());
    ASSERT_TRUE(renderPreview(PreviewScene{}, 16, 16, none));
    EXPECT_EQ(none.at(8, 8), kBackground);
}

TEST(PreviewPng, WritesThePictureAndReportsFailures) {
    testutil::TempDir dir;
    Image image;
    ASSERT_TRUE(renderPreview(sampleScene(), 64, 48, image));
    const std::string path = dir.file("sample.png");
    ASSERT_TRUE(writePng(path, image));
    int width = 0, height = 0, channels = 0;
    unsigned char* decoded = stbi_load(path.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + 64 * 48 * 3), image.rgb);
    stbi_image_free(decoded);

    EXPECT_FALSE(writePng("/dev/full", image));
    EXPECT_FALSE(writePng(dir.file("missing/sample.png"), image));
    EXPECT_FALSE(writePng(dir.file("empty.png"), Image{}));
}

// The pixels of PNG bytes through stb_image, a decoder of its own (not the
// libpng that wrote them); an empty picture when they do not decode.
Image decodedPng(const std::vector<uint8_t>& bytes) {
    Image out;
    int channels = 0;
    unsigned char* rgb = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &out.width, &out.height, &channels, 3);
    if (rgb == nullptr) return Image{};
    out.rgb.assign(rgb, rgb + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
    stbi_image_free(rgb);
    return out;
}

uint32_t bigEndian32(const std::vector<uint8_t>& b, std::size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Flat areas as the preview draws them, with a band of noise that no
// filter predicts.
Image testPicture(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::size_t at = 0;
    uint32_t noise = 0x2545F491u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const ColourRgb c = y % 7 == 3 ? ColourRgb{uint8_t(noise), uint8_t(noise >> 8), uint8_t(noise >> 16)}
                          : x < width / 2 ? kBackground
                                          : ColourRgb{uint8_t(40 + y), 200, uint8_t(x)};
            image.rgb[at++] = c.r;
            image.rgb[at++] = c.g;
            image.rgb[at++] = c.b;
        }
    }
    return image;
}

// Every filter, level and strategy writes a PNG of the picture's exact
// pixels, 8-bit RGB, not interlaced, of any size from one pixel up.
TEST(PreviewPng, EveryEncodingGivesThePixelsBack) {
    Image rendered;
    ASSERT_TRUE(renderPreview(sampleScene(), 64, 48, rendered));
    const Image pictures[] = {rendered, testPicture(1, 1), testPicture(1, 37), testPicture(37, 1), testPicture(333, 41)};
    const PngRowFilter filters[] = {PngRowFilter::none, PngRowFilter::sub, PngRowFilter::up,
                                    PngRowFilter::average, PngRowFilter::paeth, PngRowFilter::adaptive};
    const DeflateStrategy strategies[] = {DeflateStrategy::standard, DeflateStrategy::filtered, DeflateStrategy::runLength};
    for (const Image& picture : pictures) {
        for (const PngRowFilter filter : filters) {
            for (const DeflateStrategy strategy : strategies) {
                for (const int level : {0, 1, 3, 9}) {
                    const std::string what = std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                                             " filter " + std::to_string(int(filter)) + " strategy " +
                                             std::to_string(int(strategy)) + " level " + std::to_string(level);
                    MemorySink sink;
                    ASSERT_TRUE(encodePng(picture, sink, PngEncoding{level, filter, strategy})) << what;
                    const std::vector<uint8_t>& b = sink.bytes();
                    // Signature, then IHDR: width, height, depth 8, colour type 2
                    // (RGB), compression 0, filter method 0, no interlace.
                    ASSERT_GE(b.size(), 33u) << what;
                    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 8),
                              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
                        << what;
                    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR") << what;
                    EXPECT_EQ(bigEndian32(b, 16), uint32_t(picture.width)) << what;
                    EXPECT_EQ(bigEndian32(b, 20), uint32_t(picture.height)) << what;
                    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 24, b.begin() + 29), (std::vector<uint8_t>{8, 2, 0, 0, 0}))
                        << what;
                    EXPECT_EQ(std::string(b.end() - 8, b.end() - 4), "IEND") << what;
                    const Image back = decodedPng(b);
                    EXPECT_EQ(back.width, picture.width) << what;
                    EXPECT_EQ(back.height, picture.height) << what;
                    EXPECT_TRUE(back.rgb == picture.rgb) << what;
                }
            }
        }
    }
    // The preview's own encoding writes the same pixels.
    MemorySink sink;
    ASSERT_TRUE(encodePng(rendered, sink));
    EXPECT_TRUE(decodedPng(sink.bytes()).rgb == rendered.rgb);

    // A picture whose buffer does not hold width x height pixels writes nothing.
    Image inconsistent = rendered;
    inconsistent.rgb.pop_back();
    MemorySink none;
    EXPECT_FALSE(encodePng(inconsistent, none));
    EXPECT_FALSE(encodePng(Image{}, none));
    EXPECT_TRUE(none.bytes().empty());
}

// A sink that takes `limit` bytes, then fails every write.
class FailingSink final : public ByteSink {
public:
    explicit FailingSink(std::size_t limit) : limit_(limit) {}
    bool write(const uint8_t*, std::size_t count) override {
        if (failed_) ++writesAfterFailure;
        if (taken + count > limit_) {
            failed_ = true;
            return false;
        }
        taken += count;
        return true;
    }
    std::size_t taken = 0;
    int writesAfterFailure = 0;

private:
    std::size_t limit_;
    bool failed_ = false;
};

// A write that fails anywhere in the file, first byte to last, fails the
// encoding, and nothing more is written after it.
TEST(PreviewPng, AFailedWriteAnywhereFailsTheEncoding) {
    const Image picture = testPicture(300, 200);
    MemorySink whole;
    ASSERT_TRUE(encodePng(picture, whole));
    const std::size_t size = whole.bytes().size();
    ASSERT_GT(size, 8192u);  // more than one buffer of compressed data
    std::vector<std::size_t> limits{0, 1, 7, 8, 32, 33, size / 2, size - 13, size - 12, size - 1};
    for (std::size_t k = 1; k < 16; ++k) limits.push_back(size * k / 16);
    for (const std::size_t limit : limits) {
        FailingSink sink(limit);
        EXPECT_FALSE(encodePng(picture, sink)) << "failing after " << limit << " of " << size << " bytes";
        EXPECT_LE(sink.taken, limit);
        EXPECT_EQ(sink.writesAfterFailure, 0) << limit;
    }
    FailingSink enough(size);
    EXPECT_TRUE(encodePng(picture, enough));
    EXPECT_EQ(enough.taken, size);
}

TEST(PreviewTarget, FileAndSize) {
    struct Case {
        const char* text;
        bool valid;
        const char* path;
        int width, height;
    };
    const Case cases[] = {
        {"a.png", true, "a.png", 640, 480},
        {"a.png,320x200", true, "a.png", 320, 200},
        {"dir/a b.png,16X4096", true, "dir/a b.png", 16, 4096},
        {"a,b.png,640x480", true, "a,b.png", 640, 480},
        {"a.png,0016x016", true, "a.png", 16, 16},
        {"", false, "", 0, 0},
        {",320x200", false, "", 0, 0},
        {"a.png,", false, "", 0, 0},
        {"a.png,320", false, "", 0, 0},
        {"a.png,x200", false, "", 0, 0},
        {"a.png,320x", false, "", 0, 0},
        {"a.png,15x200", false, "", 0, 0},
        {"a.png,320x4097", false, "", 0, 0},
        {"a.png,320x200x2", false, "", 0, 0},
        {"a.png,+320x200", false, "", 0, 0},
        {"a.png, 320x200", false, "", 0, 0},
        {"a.png,99999999999x200", false, "", 0, 0},
        {"a,b.png", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<PreviewTarget> target = parsePreviewTarget(c.text);
        ASSERT_EQ(target.has_value(), c.valid);
        if (!target) continue;
        EXPECT_EQ(target->path, c.path);
        EXPECT_EQ(target->width, c.width);
        EXPECT_EQ(target->height, c.height);
    }
}

}  // namespace
