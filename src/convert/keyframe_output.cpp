/*
 * Turns the planned poses in st.keyframe into C output and into the object list that the scene
 * list is planned from. Both halves rest on poses.drawings: a drawing's index there is the matrix
 * number given to its scene object, and the drawing count is the row length of the animation
 * array. The arrays must be written before the scene list is emitted, because that step reads the
 * matrix name stored here.
 */
#include "convert/keyframe_output.h"

#include <cstring>
#include <string>

#include "common/names.h"
#include "emit/c_file.h"
#include "emit/keyframe_text.h"

namespace vorla {

namespace {

// "<prefix><output name>" for the three identifiers; a name that the
// graphics header defines (Mtx_t for a scene t.c) gets the suffix of a
// duplicate name, with its warning.
[[nodiscard]] bool keyframeNameTaken(const char* candidate, const void*) {
    // One base serves all three identifiers, so a clash under a single head rejects it for the
    // others too.
    for (const char* head : {"Mtx_", "Anim_", "Pose_"}) {
        if (isReservedIdentifier((std::string(head) + candidate).c_str())) return true;
    }
    return false;
}

std::string keyframeBaseName(const ConversionState& st) {
    const std::string base = std::string(st.streams.file->prefix()) + st.streams.file->baseName();
    if (!keyframeNameTaken(base.c_str(), nullptr)) return base;
    char unique[64];
    makeUniqueName(base.c_str(), sizeof unique - 8, keyframeNameTaken, nullptr, unique);
    report(st, LineKind::warning, "\nWarning \"Mtx_%s\" is a duplicate name, written as \"Mtx_%s\"\n", base.c_str(),
           unique);
    return unique;
}

}  // namespace

bool drawsThroughKeyframer(const ConversionState& st) {
    return st.keyframe.planned && !st.keyframe.poses.drawings.empty();
}

void writeKeyframeArrays(ConversionState& st) {
    const ScenePoses& poses = st.keyframe.poses;
    const std::string base = keyframeBaseName(st);
    KeyframeWork& kf = st.keyframe;
    kf.matrixName = "Mtx_" + base;
    TextWriter& out = st.streams.file->output();
    TextWriter* declarations = st.streams.declarations;
    writeMatrixArray(out, kf.matrixName.c_str(), poses.posed);
    if (declarations != nullptr) declarations->printf("extern Mtx %s[];\n", kf.matrixName.c_str());
    // Without frames only the matrix array is written, and the animation and pose names are not
    // assigned here.
    if (!poses.frames.empty()) {
        kf.animationName = "Anim_" + base;
        kf.poseName = "Pose_" + base;
        const std::size_t perFrame = poses.drawings.size();
        writeAnimationArray(out, kf.animationName.c_str(), poses.frames, perFrame, poses.firstFrame);
        writePoseFunction(out, kf.poseName.c_str(), kf.animationName.c_str(), kf.matrixName.c_str(), perFrame,
                          poses.firstFrame, poses.lastFrame);
        if (declarations != nullptr) {
            // The row length is part of the declared type, so it has to equal the perFrame given
            // to the array writer.
            declarations->printf("extern Mtx %s[][%lu];\n", kf.animationName.c_str(),
                                 static_cast<unsigned long>(perFrame));
            declarations->printf("extern void %s(int frame);\n", kf.poseName.c_str());
        }
    }
    if (st.record.active) st.record.matrices = poses.posed;
}

// Output follows object order, not drawing order. With three objects and drawings of objects 1, 0,
// 1, the result is object 0 with matrix 1, object 1 with matrices 0 and 2, then object 2 with its
// matrix field as passed in.
std::vector<SceneObject> keyframedSceneObjects(const ConversionState& st, const std::vector<SceneObject>& objects) {
    const ScenePoses& poses = st.keyframe.poses;
    std::vector<SceneObject> out;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        bool drawn = false;
        for (std::size_t d = 0; d < poses.drawings.size(); ++d) {
            if (poses.drawings[d].object != k) continue;
            SceneObject o = objects[k];
            o.matrix = static_cast<int32_t>(d);
            o.object = static_cast<int32_t>(k);
            out.push_back(o);
            drawn = true;
        }
        if (!drawn) {
            SceneObject o = objects[k];
            o.object = static_cast<int32_t>(k);
            out.push_back(o);
        }
    }
    return out;
}

}  // namespace vorla
