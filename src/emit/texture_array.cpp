// The texel array of a textured material: the aligner list that the default
// file keeps before it, the opening line (VORLA_ALIGN8 keeps the array on an
// 8-byte boundary for the DMA that fetches it), and the texture's texels
// with the closing text.
#include "emit/declarations.h"
#include "emit/emit.h"
#include "emit/texel_text.h"

namespace vorla {

void writeTextureArray(TextWriter& out, const char* prefix, const char* materialName, bool aligner,
                       const WrittenTexture* texture) {
    if (aligner) out.printf("static Gfx Text_%s%s_C_dummy_aligner[] = { gsSPEndDisplayList() };\n\n", prefix, materialName);
    out.printf("unsigned short Text_%s%s[] VORLA_ALIGN8 = {\n", prefix, materialName);
    if (texture == nullptr) return;
    const std::vector<uint16_t>& texels = texture->texels;
    TexelArrayText text(out, texels.size());
    text.addMany(texels.size(), [&texels](std::size_t i) { return texels[i]; });
    text.finish();
}

void emitTextureArray(ConversionState& st, uint16_t material, const char* materialName,
                      const WrittenTexture* texture) {
    // The aligner list is an unused static that -Wunused-variable reports:
    // with -g VORLA_ALIGN8 alone aligns the array.
    writeTextureArray(st.streams.output, st.options.prefix, materialName, st.profile.textureAligners,
                      texture);
    declareArray(st, "unsigned short", "Text_", materialName, "");
    if (texture != nullptr && st.record.active) st.record.texture(material) = *texture;
}

}  // namespace vorla
