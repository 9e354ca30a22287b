// The scene's own lights with -l, as values: the ambient colour and the omni
// and spot lights a .3ds scene holds, the directional lights the microcode's
// lighting takes from them (at most seven and an ambient one), and, with
// -l:bake, the colour the scene's lights give a vertex. Pure functions, no
// state and no text.
//
// The microcode lights a vertex by directional lights alone: each one a
// colour and a direction towards the light, n . l against the vertex's
// normal. A point light becomes the direction from the middle of the drawn
// scene towards it; a spotlight the direction from its target towards it.
// Baking has no such limit: every light is a point at its position, with
// its range and cone.
#pragma once

#include <cstdint>
#include <vector>

#include "common/mesh_types.h"

namespace vorla {

struct LightColour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const LightColour& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A light that is on, as read from its object block (0x4600), its position
// and target in the frame the vertex arrays are written in.
struct SceneLight {
    Vec3f position{0.0f, 0.0f, 0.0f};
    LightColour colour;  // its colour times its multiplier, each 0..255
    // A spotlight (0x4610): the point it aims at and its cones, full angles
    // in degrees.
    bool spot = false;
    Vec3f target{0.0f, 0.0f, 0.0f};
    float hotspot = 0.0f, falloff = 0.0f;
    // The attenuation range (0x4659 start, 0x465A end), when the range end
    // is given.
    bool ranged = false;
    float rangeStart = 0.0f, rangeEnd = 0.0f;
};

// The lights of the whole scene: its ambient colour (0x2100; black without
// one) and its lights that are on, in file order.
struct SceneLighting {
    bool ambientGiven = false;
    LightColour ambient;
    std::vector<SceneLight> lights;

    // Nothing to light the scene with: no ambient chunk and no light on.
    bool empty() const { return !ambientGiven && lights.empty(); }
};

// The microcode's lights (gdSPDefLights<n>): n up to seven.
constexpr int kMaxDirectionalLights = 7;

struct DirectionalLight {
    LightColour colour;
    Normal direction;  // towards the light, length 127 as a normal's bytes
};

struct DirectionalLights {
    LightColour ambient;
    std::vector<DirectionalLight> lights;  // at most kMaxDirectionalLights
    uint32_t leftOut = 0;                  // lights past the seventh
};

// The direction from `from` towards `to` as a normal's bytes (the unit
// vector times 127, rounded; smoothing.h roundedNormal); (0, 0, 127) when
// the two points are the same or the vector is not finite.
Normal directionTowards(const Vec3f& from, const Vec3f& to);

// The directional lights of `lighting` seen from `centre`: the ambient
// colour, then each light in order as its colour and the direction towards
// it from `centre` (a spotlight's from its target), the first seven kept.
DirectionalLights directionalLights(const SceneLighting& lighting, const Vec3f& centre);

// The box around the points the scene draws, grown point by point.
struct DrawnBox {
    bool empty = true;
    float minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;

    void add(float x, float y, float z);
    // The middle of the box; the origin while it is empty.
    Vec3f centre() const;
};

// How much of a light reaches a point at `distance` from it (0..1): full up
// to the range start, falling linearly to nothing at the range end, and
// nothing beyond; full everywhere when the light has no range. A range end
// before its start counts as the start.
double rangeFactor(const SceneLight& light, double distance);

// How much of a spotlight reaches a point `angle` degrees off its axis
// (0..1): full inside half the hotspot, falling linearly to nothing at half
// the falloff; a falloff narrower than the hotspot counts as the hotspot.
double coneFactor(const SceneLight& light, double angle);

// The lights of a scene made ready for baking many vertices: per light what
// does not depend on the vertex (the spot's unit axis, the cosines of its
// cone's edges, the range), worked out once.
struct BakeLight {
    const SceneLight* light = nullptr;
    double axisX = 0, axisY = 0, axisZ = 0;  // spot: unit vector from the light to its target
    bool axis = false;                       // spot with an axis of some length
    double cosHot = 1, cosFall = 1;          // spot: cosines of half the hotspot and half the falloff
    double rangeEnd = 0;                     // ranged: beyond it nothing reaches
};
struct BakeLights {
    LightColour ambient;
    std::vector<BakeLight> lights;
};
// `lighting` must outlive the result (the lights are referred to).
BakeLights prepareBake(const SceneLighting& lighting);

// The colour the scene's lights give a vertex at `position` whose normal is
// `normal` (-l:bake): per channel the ambient colour plus, for every light,
// its colour x max(0, n . l) x its range factor x (for a spotlight) its cone
// factor, with n the normal made unit length and l the unit vector from the
// vertex towards the light; rounded to nearest and clamped to 255. A light
// at the vertex itself, or a normal of length 0, adds nothing.
LightColour bakedColour(const SceneLighting& lighting, const Vec3f& position, const Normal& normal);
// The same from lights prepared once.
LightColour bakedColour(const BakeLights& lights, const Vec3f& position, const Normal& normal);

}  // namespace vorla
