// What every image reader shares: the image opened through the texture
// lookup, and the messages of a reader that fails.
#include "texture/readers.h"
#include "texture/texture_file.h"

namespace vorla {

void reportNotLocated(ConversionState& st, const char* fileName) {
    report(st, LineKind::error, "\nError \"%s\" can't be located\n", fileName);
}

ReaderImage::ReaderImage(ConversionState& st, const char* fileName, const char* writtenName)
    : file_(st.streams.image), opened_(openTextureFile(st, fileName, writtenName, st.streams.image)) {
    if (!opened_) reportNotLocated(st, fileName);
}

void reportWrongVersion(ConversionState& st, const char* fileName) {
    report(st, LineKind::error, "\nError \"%s\" is wrong Ver.\n", fileName);
}

void reportTooLarge(ConversionState& st, const char* fileName, uint32_t width, uint32_t height) {
    report(st, LineKind::error, "\nError \"%s\" is too large (%ux%u)\n", fileName, static_cast<unsigned>(width),
                               static_cast<unsigned>(height));
}

}  // namespace vorla
