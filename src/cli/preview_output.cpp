#include "cli/preview_output.h"

#include "gfx/microcode.h"
#include "preview/converted_scene.h"
#include "preview/png_file.h"
#include "preview/render.h"

namespace vorla {

bool writeScenePreview(const ConversionState& st, std::FILE* file) {
    PreviewScene scene;
    // The buffer the lists were planned for: -g's, or the default list's.
    const uint8_t slots =
        st.options.microcode == Microcode::none ? kPreviewBufferSlots : microcodeRules(st.options.microcode).bufferSize;
    buildPreviewScene(st.record, slots, scene);
    Image image;
    return renderPreview(scene, st.options.previewWidth, st.options.previewHeight, image) && writePng(file, image);
}

}  // namespace vorla
