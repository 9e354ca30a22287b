#include "convert/texture_output.h"

#include "emit/emit.h"

namespace vorla {

void writeTexture(ConversionState& st, const MaterialTexture& texture) {
    // A picture already written: the scene list loads that array, and the
    // picture of -v draws it from there.
    if (texture.arrayOf >= 0) return;
    // The aligner list is an unused static that -Wunused-variable reports:
    // with -g VORLA_ALIGN8 alone aligns the array.
    emitTextureArray(*st.streams.file, texture.name, st.profile.textureAligners(), texture.texture);
    if (texture.texture != nullptr && st.record.active) st.record.texture(texture.material) = *texture.texture;
}

}  // namespace vorla
