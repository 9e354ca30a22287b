#include "cli/preview_output.h"

#include "preview/converted_scene.h"
#include "preview/png_file.h"
#include "preview/render.h"

namespace vorla {

bool writeScenePreview(const ConversionState& st, TextWriter& con) {
    PreviewScene scene;
    // Replayed through the buffer the lists were planned for.
    buildPreviewScene(st.record, st.profile.buffer.bufferSize, scene);
    Image image;
    if (!renderPreview(scene, st.options.previewWidth, st.options.previewHeight, image) ||
        !writePng(st.options.previewPath, image)) {
        con.printf("\nError \"%s\" can't be created\n", st.options.previewPath.c_str());
        return false;
    }
    return true;
}

}  // namespace vorla
