#include "cli/preview_output.h"

#include "preview/converted_scene.h"
#include "preview/png_file.h"
#include "preview/render.h"

namespace vorla {

bool writeScenePreview(const ConversionState& st, std::FILE* file) {
    PreviewScene scene;
    // Replayed through the buffer the lists were planned for.
    buildPreviewScene(st.record, st.profile.buffer.bufferSize, scene);
    Image image;
    return renderPreview(scene, st.options.previewWidth, st.options.previewHeight, image) && writePng(file, image);
}

}  // namespace vorla
