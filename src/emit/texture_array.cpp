// The texel array of a textured material: the aligner list that the default
// file keeps before it, the opening line (VORLA_ALIGN8 keeps the array on an
// 8-byte boundary for the DMA that fetches it), and the texture's texels
// with the closing text.
#include "emit/emit.h"
#include "emit/texel_text.h"
#include "gfx/texture_format.h"

namespace vorla {

namespace {

// "0x%x" of a 32-bit value: lower-case digits without leading zeros.
void putHex32(TextWriter& out, uint32_t value) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0);
    out.str("0x");
    while (n > 0) out.put(digits[--n]);
}

// The body of an array of `values`, in the texel array's layout: ten a
// line, a comma after each but the last, "};\n\n" behind the last.
template <typename Value>
void writeValues(TextWriter& out, const std::vector<Value>& values, bool wide) {
    if (!wide) {
        TexelArrayText text(out, values.size());
        text.addMany(values.size(), [&values](std::size_t i) { return static_cast<uint16_t>(values[i]); });
        text.finish();
        return;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0 && i % 10 == 0) out.put('\n');
        putHex32(out, static_cast<uint32_t>(values[i]));
        if (i + 1 < values.size()) out.put(',');
    }
    out.str("};\n\n");
}

}  // namespace

const char* textureArrayType(const WrittenTexture* texture) {
    if (texture == nullptr || !texture->packed) return "unsigned short";
    switch (elementBits(texture->format)) {
    case 8: return "unsigned char";
    case 32: return "unsigned int";
    default: return "unsigned short";
    }
}

void writeTextureArray(TextWriter& out, const char* prefix, const char* materialName, bool aligner,
                       const WrittenTexture* texture) {
    if (aligner) out.printf("static Gfx Text_%s%s_C_dummy_aligner[] = { gsSPEndDisplayList() };\n\n", prefix, materialName);
    out.printf("%s Text_%s%s[] VORLA_ALIGN8 = {\n", textureArrayType(texture), prefix, materialName);
    if (texture == nullptr) return;
    if (!texture->packed) {
        writeValues(out, texture->texels, false);
        return;
    }
    writeValues(out, texture->elements, elementBits(texture->format) == 32);
    // A colour-indexed texture's palette, which the scene list loads into
    // the upper half of the texture memory.
    if (!texture->palette.empty()) {
        out.printf("unsigned short Tlut_%s%s[] VORLA_ALIGN8 = {\n", prefix, materialName);
        writeValues(out, texture->palette, false);
    }
}

void emitTextureArray(CFileWriter& file, const char* materialName, bool aligner, const WrittenTexture* texture) {
    writeTextureArray(file.output(), file.prefix(), materialName, aligner, texture);
    file.declareArray(textureArrayType(texture), "Text_", materialName, "");
    if (texture != nullptr && !texture->palette.empty()) file.declareArray("unsigned short", "Tlut_", materialName, "");
}

}  // namespace vorla
