/*
 * Draws the recorded scene into an image in memory first, so a failed drawing never reaches the
 * PNG writer.
 */
#include "cli/preview_output.h"

#include "preview/converted_scene.h"
#include "preview/png_file.h"
#include "preview/render.h"

namespace vorla {

[[nodiscard]] bool writeScenePreview(const ConversionState& st, std::FILE* file) {
    Image image;
    return renderRecordedScene(st.record, st.options.previewWidth, st.options.previewHeight, image) &&
           writePng(file, image);
}

}  // namespace vorla
