/*
 * Scans the input for lights, reports those the scan left out, and stores the rest in st.lights in
 * the frame of the written vertices. Each early return leaves st.lights as freshly reset; active
 * is set only once the scan has yielded some lighting. Baking is prepared last because it works
 * from the transformed lights.
 */
#include "geometry/scene_lights.h"

#include <cmath>


namespace vorla {

SceneLighting transformedLighting(const SceneLighting& lighting, const AxisTransform& transform) {
    SceneLighting out = lighting;
    // The absolute value keeps a mirroring scale from making ranges negative: scales -1, 4 and 2
    // give 8, whose cube root doubles each range. The double product also holds factors whose
    // product would overflow a float. Without scaling the factor is 1 and ranges stay as they are.
    const double product = transform.scaled ? std::fabs(double{transform.scaleX} * double{transform.scaleY} *
                                                        double{transform.scaleZ})
                                            : 1.0;
    const float rangeScale = static_cast<float>(std::cbrt(product));
    for (SceneLight& light : out.lights) {
        light.position = transformPosition(light.position, transform);
        light.target = transformPosition(light.target, transform);
        light.rangeStart *= rangeScale;
        light.rangeEnd *= rangeScale;
    }
    return out;
}

void readSceneLights(ConversionState& st) {
    st.lights = SceneLights{};
    if (st.options.lighting == LightingMode::none || !st.profile.materialState()) return;
    LightScan scan;
    scanSceneLights(st.streams.input, scan);
    // Reported before the test for an empty scene, so one whose lights were all left out gets both
    // its reasons and the general warning.
    for (const LightNotice& notice : scan.leftOut) {
        const bool ambient = notice.ambient;
        if (notice.cause == LightRead::notFinite) {
            if (ambient) {
                report(st, LineKind::warning, "\nWarning: the ambient light's colour is not a finite number; it is left out\n");
            } else {
                report(st, LineKind::warning,
                       "\nWarning \"%s\" is a light whose position, colour or parameters are not finite numbers; it is left out\n",
                       notice.name.c_str());
            }
        } else if (ambient) {
            report(st, LineKind::warning, "\nWarning: the ambient light's chunk is shorter than its data; it is left out\n");
        } else {
            report(st, LineKind::warning, "\nWarning \"%s\" is a light chunk shorter than its data; it is left out\n",
                   notice.name.c_str());
        }
    }
    if (scan.lighting.empty()) {
        report(st, LineKind::warning, "\nWarning: the scene has no lights; -l leaves the lighting to the game\n");
        return;
    }
    if (st.options.lighting == LightingMode::directional) {
        // Only warns: the surplus lights stay in scan.lighting and are transformed with the
        // others. k counts from 0, so the number shown is k + 1.
        for (std::size_t k = kMaxDirectionalLights; k < scan.lightNames.size(); ++k) {
            report(st, LineKind::warning, "\nWarning \"%s\" is the scene's light %u; the scene list sets the first %d, it is left out\n",
                   scan.lightNames[k].c_str(), static_cast<unsigned>(k + 1), kMaxDirectionalLights);
        }
    }
    st.lights.active = true;
    st.lights.lighting = transformedLighting(scan.lighting, axisTransformOf(st));
    if (st.options.lighting == LightingMode::baked) st.lights.bake = prepareBake(st.lights.lighting);
}

}  // namespace vorla
