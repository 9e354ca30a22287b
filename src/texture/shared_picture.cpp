/*
 * Looks for an earlier array to load again by a linear search over the written pictures, matching
 * file identity first and then the texture field by field.
 */
#include "texture/shared_picture.h"

namespace vorla {

bool sameWrittenTexture(const WrittenTexture& a, const WrittenTexture& b) {
    // A difference in size or format ends the test before the texels and palette are compared.
    return a.size.width == b.size.width && a.size.height == b.size.height && a.format == b.format &&
           a.packed == b.packed && a.alpha == b.alpha && a.texels == b.texels && a.elements == b.elements &&
           a.palette == b.palette;
}

const WrittenPicture* findWrittenPicture(const std::vector<WrittenPicture>& written, const FileIdentity& file,
                                         const WrittenTexture& texture) {
    for (const WrittenPicture& picture : written) {
        // This points into the caller's vector, so growing that vector can leave the result
        // dangling.
        if (picture.file == file && sameWrittenTexture(picture.texture, texture)) return &picture;
    }
    return nullptr;
}

}  // namespace vorla
