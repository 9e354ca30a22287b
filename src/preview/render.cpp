#include "preview/render.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "preview/camera.h"
#include "preview/converted_scene.h"
#include "preview/raster.h"
#include "preview/target.h"

namespace vorla {

namespace {

// A triangle corner in view space with what is interpolated along it.
struct Corner {
    ViewPoint p;
    double s = 0, t = 0;
    double shadeR = 0, shadeG = 0, shadeB = 0;
};

// The point of edge inside -> outside where w reaches nearW. Always computed
// from the inside corner, so that an edge gives the same point in either
// drawing order.
Corner nearCut(const Corner& inside, const Corner& outside, double nearW) {
    const double k = (inside.p.w - nearW) / (inside.p.w - outside.p.w);
    auto mix = [k](double a, double b) { return a + (b - a) * k; };
    Corner c;
    c.p.x = mix(inside.p.x, outside.p.x);
    c.p.y = mix(inside.p.y, outside.p.y);
    c.p.w = nearW;
    c.s = mix(inside.s, outside.s);
    c.t = mix(inside.t, outside.t);
    c.shadeR = mix(inside.shadeR, outside.shadeR);
    c.shadeG = mix(inside.shadeG, outside.shadeG);
    c.shadeB = mix(inside.shadeB, outside.shadeB);
    return c;
}

// Clips a triangle to w >= nearW: 0, 3 or 4 corners, in order.
int clipNear(const Corner (&in)[3], double nearW, Corner (&out)[4]) {
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        const Corner& a = in[k];
        const Corner& b = in[(k + 1) % 3];
        const bool aIn = a.p.w >= nearW;
        const bool bIn = b.p.w >= nearW;
        if (aIn) out[n++] = a;
        if (aIn != bIn) out[n++] = aIn ? nearCut(a, b, nearW) : nearCut(b, a, nearW);
    }
    return n;
}

ScreenVertex project(const Camera& camera, const Corner& c) {
    ScreenVertex v;
    v.x = snapToScreenUnits(screenX(camera, c.p));
    v.y = snapToScreenUnits(screenY(camera, c.p));
    const double invW = 1.0 / c.p.w;
    v.invW = static_cast<float>(invW);
    v.sOverW = static_cast<float>(c.s * invW);
    v.tOverW = static_cast<float>(c.t * invW);
    v.shade = Shade(static_cast<float>(c.shadeR), static_cast<float>(c.shadeG), static_cast<float>(c.shadeB));
    return v;
}

// What a triangle is drawn with; false when it draws nothing at all (blank
// texels, of alpha 0, in a mode and under a combiner where that makes them
// holes).
[[nodiscard]] bool surfaceOf(const std::vector<LoadedTexture>& textures, const PreviewTriangle& triangle, Surface& surface) {
    surface = Surface{};
    surface.colour = kUnboundGrey;
    surface.alpha = triangle.alpha;
    surface.renderMode = triangle.renderMode;
    switch (triangle.paint) {
    case Paint::unbound: break;
    case Paint::colour: surface.colour = triangle.colour; break;
    case Paint::shade: surface.colour = kLightColour; break;
    case Paint::texture:
        if (triangle.texture < textures.size()) {
            surface.colour = ColourRgb{255, 255, 255};
            surface.texture = &textures[triangle.texture];
            surface.texelAlpha = triangle.texelAlpha;
            break;
        }
        [[fallthrough]];  // a texture that is not there reads as blank texels
    case Paint::blankTexels: {
        ColourRgb blank;
        surface.alpha = combinedAlpha(triangle.alpha, triangle.texelAlpha, decodeTexel(0, blank) ? 255 : 0);
        if (isHole(triangle.renderMode, surface.alpha)) return false;
        surface.colour = blank;
        break;
    }
    }
    return true;
}

// A vertex as the camera sees it, with what is interpolated along it: its
// shade from its normal under `lights`, or with the lighting off its colour.
Corner cornerOf(const Camera& camera, const PreviewLights& lights, const PreviewTriangle& paint, const VertexEntry& v) {
    const PlacedVertex placed = placedVertex(paint, v);
    Corner c;
    c.p = toView(camera, placed.x, placed.y, placed.z);
    c.s = v.s;
    c.t = v.t;
    if (paint.lit) {
        const Shade shade = vertexShade(lights, placed.nx, placed.ny, placed.nz);
        c.shadeR = shade.r;
        c.shadeG = shade.g;
        c.shadeB = shade.b;
    } else {
        c.shadeR = v.r / 255.0;
        c.shadeG = v.g / 255.0;
        c.shadeB = v.b / 255.0;
    }
    return c;
}

// A triangle clipped to the near distance and drawn as a fan. Wholly in
// front of it, the triangle is its three corners as they are (clipNear
// keeps them in order).
void drawCorners(const Camera& camera, const Surface& surface, const Corner (&corners)[3], FrameBuffers& fb) {
    Corner clipped[4];
    const int n = clipNear(corners, camera.nearW, clipped);
    for (int k = 1; k + 1 < n; ++k) {
        const ScreenVertex fan[3] = {project(camera, clipped[0]), project(camera, clipped[k]), project(camera, clipped[k + 1])};
        drawTriangle(fan, surface, fb);
    }
}

void drawSceneTriangle(const Camera& camera, const PreviewLights& lights, const Surface& surface,
                       const PreviewTriangle& triangle, FrameBuffers& fb) {
    const Corner corners[3] = {cornerOf(camera, lights, triangle, triangle.v[0]),
                               cornerOf(camera, lights, triangle, triangle.v[1]),
                               cornerOf(camera, lights, triangle, triangle.v[2])};
    drawCorners(camera, surface, corners, fb);
}

// An entry of the object being drawn, seen through the camera once for all
// the triangles that share it: its screen vertex, when it lies in front of
// the near distance.
struct ProjectedEntry {
    ScreenVertex screen;
    bool inFront = false;
};

void putPixel(Image& image, int x, int y, ColourRgb colour) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3;
    image.rgb[i] = colour.r;
    image.rgb[i + 1] = colour.g;
    image.rgb[i + 2] = colour.b;
}

void drawWaypoint(const Camera& camera, const RecordedWaypoint& waypoint, Image& image) {
    const ViewPoint p = toView(camera, waypoint.x, waypoint.y, waypoint.z);
    if (!(p.w >= camera.nearW)) return;
    const int column = pixelColumn(snapToScreenUnits(screenX(camera, p)), image.width);
    const int row = pixelRow(snapToScreenUnits(screenY(camera, p)), image.height);
    const int arm = std::max(2, std::min(image.width, image.height) / 80);
    const ColourRgb colour = waypointColour(waypoint.type);
    for (int d = -arm; d <= arm; ++d) {
        putPixel(image, column + d, row, colour);
        putPixel(image, column, row + d, colour);
    }
}

}  // namespace

ColourRgb waypointColour(const std::string& type) {
    static constexpr ColourRgb kPalette[8] = {
        {255, 64, 64}, {64, 220, 64}, {80, 140, 255}, {255, 220, 40},
        {255, 64, 255}, {40, 230, 230}, {255, 150, 40}, {180, 110, 255},
    };
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : type) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return kPalette[hash % 8];
}

namespace {

[[nodiscard]] bool sidesInRange(int width, int height) {
    return width >= 1 && height >= 1 && width <= kPreviewMaxSide && height <= kPreviewMaxSide;
}

// The triangles into the buffers through the camera, one at a time, or an
// object's at once.
struct SceneDrawer {
    Camera camera;
    FrameBuffers fb;
    Surface surface;
    PreviewLights lights;
    std::vector<ProjectedEntry> projected;  // by entry of the object being drawn

    SceneDrawer(const Bounds& bounds, int width, int height, PreviewLights sceneLights)
        : camera(frameCamera(bounds, width, height)), fb(width, height, kBackground), lights(std::move(sceneLights)) {}

    void draw(const std::vector<LoadedTexture>& textures, const PreviewTriangle& triangle) {
        if (surfaceOf(textures, triangle, surface)) drawSceneTriangle(camera, lights, surface, triangle, fb);
    }

    // The object's triangles, all painted as `paint`, exactly as draw()
    // draws each: every entry is seen through the camera once, and a
    // triangle wholly in front of the near distance is drawn from its
    // entries' screen vertices; another is clipped from its corners.
    void drawObject(const std::vector<LoadedTexture>& textures, const PreviewTriangle& paint, const RecordedObject& object) {
        if (!surfaceOf(textures, paint, surface)) return;
        projected.resize(object.entries.size());
        for (std::size_t e = 0; e < object.entries.size(); ++e) {
            const Corner c = cornerOf(camera, lights, paint, object.entries[e]);
            projected[e].inFront = c.p.w >= camera.nearW;
            if (projected[e].inFront) projected[e].screen = project(camera, c);
        }
        // Every corner indexes the entries (drawnCorners).
        const std::size_t corners = drawnCorners(object);
        for (std::size_t i = 0; i < corners; i += 3) {
            const uint32_t a = object.corners[i], b = object.corners[i + 1], c = object.corners[i + 2];
            if (projected[a].inFront && projected[b].inFront && projected[c].inFront) {
                const ScreenVertex triangle[3] = {projected[a].screen, projected[b].screen, projected[c].screen};
                drawTriangle(triangle, surface, fb);
            } else {
                const Corner cut[3] = {cornerOf(camera, lights, paint, object.entries[a]),
                                       cornerOf(camera, lights, paint, object.entries[b]),
                                       cornerOf(camera, lights, paint, object.entries[c])};
                drawCorners(camera, surface, cut, fb);
            }
        }
    }
    void finish(const RecordedWaypoint& waypoint) { drawWaypoint(camera, waypoint, fb.image); }
};

}  // namespace

[[nodiscard]] bool renderPreview(const PreviewScene& scene, int width, int height, Image& out) {
    out = Image{};
    if (!sidesInRange(width, height)) return false;
    SceneDrawer drawer(sceneBounds(scene), width, height, scene.lights);
    for (const PreviewTriangle& triangle : scene.triangles) drawer.draw(scene.textures, triangle);
    for (const RecordedWaypoint& waypoint : scene.waypoints) drawer.finish(waypoint);
    out = std::move(drawer.fb.image);
    return true;
}

[[nodiscard]] bool renderRecordedScene(const SceneRecord& record, int width, int height, Image& out) {
    out = Image{};
    if (!sidesInRange(width, height)) return false;
    // Two walks of the scene list: the box the camera frames, then the
    // triangles, none of them kept.
    std::vector<LoadedTexture> textures;
    Bounds box;
    walkSceneObjects(record, textures, [&box](const PreviewTriangle& paint, const RecordedObject& object) {
        const std::size_t corners = drawnCorners(object);
        for (std::size_t i = 0; i < corners; ++i) {
            const PlacedVertex p = placedVertex(paint, object.entries[object.corners[i]]);
            box.add(p.x, p.y, p.z);
        }
    });
    for (const RecordedWaypoint& call : record.waypoints) box.add(call.x, call.y, call.z);
    textures.clear();
    SceneDrawer drawer(box, width, height, previewLightsOf(record));
    walkSceneObjects(record, textures, [&drawer, &textures](const PreviewTriangle& paint, const RecordedObject& object) {
        drawer.drawObject(textures, paint, object);
    });
    for (const RecordedWaypoint& waypoint : record.waypoints) drawer.finish(waypoint);
    out = std::move(drawer.fb.image);
    return true;
}

}  // namespace vorla
