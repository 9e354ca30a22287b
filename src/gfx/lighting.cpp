/*
 * Turns scene lights into either a short list of directional lights or a colour summed per vertex.
 * For the list, DrawnBox supplies a middle point, and directionalLights has directionTowards turn
 * each light's position into a normal's bytes. For baking, prepareBake must come first: it works
 * out axes and cone cosines once, and bakedColour then adds up the lights for each vertex. Range
 * and cone share one fade, linearFall.
 */
#include "gfx/lighting.h"

#include <algorithm>
#include <cmath>

#include "gfx/smoothing.h"

namespace vorla {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec3d {
    double x, y, z;
};

// Widened before subtracting, so that large finite floats overflow neither here nor when length
// squares the result.
Vec3d minus(const Vec3f& a, const Vec3f& b) {
    return Vec3d{double{a.x} - double{b.x}, double{a.y} - double{b.y}, double{a.z} - double{b.z}};
}

double length(const Vec3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

double dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The straight fall of a factor from 1 at `full` to 0 at `none`: full or
// nothing when the two meet.
double linearFall(double at, double full, double none) {
    if (!(at > full)) return 1.0;  // NaN too: a value that cannot be placed counts in full
    // Past both tests full < at < none, so the divisor is above 0: full 100, none 200 and at 150
    // give 0.5.
    if (at >= none) return 0.0;
    return (none - at) / (none - full);
}

uint8_t channel(double value) {
    // NaN fails the comparison and becomes 0; both ends are settled before the cast, which is
    // undefined for values outside the byte's range.
    if (!(value > 0.0)) return 0;
    if (value >= 254.5) return 255;
    return static_cast<uint8_t>(std::floor(value + 0.5));
}

}  // namespace

Normal directionTowards(const Vec3f& from, const Vec3f& to) {
    const Vec3d v = minus(to, from);
    const double len = length(v);
    if (!(len > 0.0) || !std::isfinite(len)) return Normal{0, 0, 127};
    return roundedNormal(v.x / len, v.y / len, v.z / len);
}

DirectionalLights directionalLights(const SceneLighting& lighting, const Vec3f& centre) {
    DirectionalLights out;
    out.ambient = lighting.ambient;
    for (const SceneLight& light : lighting.lights) {
        // Goes on through the remaining lights only to count them: ten lights keep seven and leave
        // leftOut at 3.
        if (out.lights.size() == static_cast<std::size_t>(kMaxDirectionalLights)) {
            ++out.leftOut;
            continue;
        }
        const Vec3f& from = light.spot ? light.target : centre;
        out.lights.push_back(DirectionalLight{light.colour, directionTowards(from, light.position)});
    }
    return out;
}

void DrawnBox::add(float x, float y, float z) {
    // The first point sets both corners; growing from the zero defaults would pull the origin into
    // the box.
    if (empty) {
        minX = maxX = x;
        minY = maxY = y;
        minZ = maxZ = z;
        empty = false;
        return;
    }
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    minZ = std::min(minZ, z);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    maxZ = std::max(maxZ, z);
}

Vec3f DrawnBox::centre() const {
    if (empty) return Vec3f{0.0f, 0.0f, 0.0f};
    // In double, so that the middle of two large floats does not overflow.
    auto mid = [](float a, float b) { return static_cast<float>((double{a} + double{b}) / 2.0); };
    return Vec3f{mid(minX, maxX), mid(minY, maxY), mid(minZ, maxZ)};
}

double rangeFactor(const SceneLight& light, double distance) {
    if (!light.ranged) return 1.0;
    const double start = light.rangeStart;
    const double end = std::max(double{light.rangeEnd}, start);
    return linearFall(distance, start, end);
}

double coneFactor(const SceneLight& light, double angle) {
    const double hot = double{light.hotspot} / 2.0;
    const double fall = std::max(double{light.falloff} / 2.0, hot);
    return linearFall(angle, hot, fall);
}

BakeLights prepareBake(const SceneLighting& lighting) {
    BakeLights out;
    out.ambient = lighting.ambient;
    for (const SceneLight& light : lighting.lights) {
        BakeLight b;
        // Points into the caller's vector, so adding or removing lights there can leave it
        // dangling.
        b.light = &light;
        if (light.spot) {
            const Vec3d axis = minus(light.target, light.position);
            const double len = length(axis);
            b.axis = len > 0.0 && std::isfinite(len);
            if (b.axis) {
                b.axisX = axis.x / len;
                b.axisY = axis.y / len;
                b.axisZ = axis.z / len;
            }
            const double hot = double{light.hotspot} / 2.0;
            // Never narrower than the hotspot, which keeps cosFall <= cosHot for half angles up to
            // 180 degrees.
            const double fall = std::max(double{light.falloff} / 2.0, hot);
            b.cosHot = std::cos(hot * kPi / 180.0);
            b.cosFall = std::cos(fall * kPi / 180.0);
        }
        if (light.ranged) b.rangeEnd = std::max(double{light.rangeEnd}, double{light.rangeStart});
        out.lights.push_back(b);
    }
    return out;
}

LightColour bakedColour(const BakeLights& lights, const Vec3f& position, const Normal& normal) {
    double r = lights.ambient.r, g = lights.ambient.g, b = lights.ambient.b;
    const Vec3d n{static_cast<double>(normal.x), static_cast<double>(normal.y), static_cast<double>(normal.z)};
    const double nLength = length(n);
    if (nLength > 0.0) {
        for (const BakeLight& prepared : lights.lights) {
            const SceneLight& light = *prepared.light;
            const Vec3d toLight = minus(light.position, position);
            const double distance = length(toLight);
            if (!(distance > 0.0) || !std::isfinite(distance)) continue;
            // Skips early only where the range really fades. With start and end equal, a vertex
            // exactly at that distance still gets full light from rangeFactor.
            if (light.ranged && distance >= prepared.rangeEnd && prepared.rangeEnd > double{light.rangeStart}) continue;
            const double facing = dot(n, toLight) / (nLength * distance);
            if (!(facing > 0.0)) continue;
            double k = facing * rangeFactor(light, distance);
            // A spot without a usable axis skips the cone and shines in every direction.
            if (light.spot && k > 0.0 && prepared.axis) {
                // The cosine of the angle between the spot's axis and the
                // way from the light to the vertex; the angle itself only
                // between the cone's edges, where the fall is linear in it.
                const double c = -(prepared.axisX * toLight.x + prepared.axisY * toLight.y + prepared.axisZ * toLight.z) / distance;
                if (c <= prepared.cosFall && prepared.cosFall < prepared.cosHot) {
                    // Cosines fall as angles grow, so a small c is outside the cone. Hotspot 60
                    // and falloff 90 give edges of 0.866 and 0.707; c = 0.8 is about 36.9 degrees,
                    // and the factor (45 - 36.9) / 15 = 0.54.
                    k = 0.0;
                } else if (c < prepared.cosHot) {
                    // Rounding can push c just past 1 or -1, where acos gives NaN and linearFall
                    // would count it as full.
                    k *= coneFactor(light, std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / kPi);
                }
            }
            r += light.colour.r * k;
            g += light.colour.g * k;
            b += light.colour.b * k;
        }
    }
    // Rounded once, after all lights are summed, so faint lights are not lost one by one.
    return LightColour{channel(r), channel(g), channel(b)};
}

LightColour bakedColour(const SceneLighting& lighting, const Vec3f& position, const Normal& normal) {
    // Prepares every light again on each call; for many vertices, prepare once and use the other
    // overload.
    return bakedColour(prepareBake(lighting), position, normal);
}

}  // namespace vorla
