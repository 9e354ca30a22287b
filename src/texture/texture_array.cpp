// The mapping file name chunk of a texture map: the material's texel array,
// filled by the image reader that the file's extension selects, between the
// beginning and the completion of the material record in work.
#include <cstring>

#include "emit/declarations.h"
#include "reader/reader.h"
#include "reader/walker.h"
#include "texture/texture_array.h"
#include "reader/material_record.h"
#include "texture/readers.h"
#include "texture/stb_reader.h"
#include "texture/texel_text.h"

namespace vorla {

namespace {

constexpr int kBlankSide = 32;

enum class ImageKind { none, cel, bmp, decoded };

// The three bytes after the first '.' among the first 16 (or positions 17
// to 19 when there is none there) choose the reader; a name without a '.'
// of its own chooses none. PNG, TGA, JPG and JPE choose the decoding reader
// only with option -t.
ImageKind imageKind(const char* upperName, bool modernTextures) {
    if (std::strchr(upperName, '.') == nullptr) return ImageKind::none;
    std::size_t e = 17;
    for (std::size_t i = 0; i < kUpperCasedFileNameBytes; ++i) {
        if (upperName[i] == '.') {
            e = i + 1;
            break;
        }
    }
    const char* ext = upperName + e;
    if (ext[0] == 'C' && ext[1] == 'E' && ext[2] == 'L') return ImageKind::cel;
    if (ext[0] == 'B' && ext[1] == 'M' && ext[2] == 'P') return ImageKind::bmp;
    if (modernTextures) {
        static const char kDecoded[][4] = {"PNG", "TGA", "JPG", "JPE"};
        for (const char* decoded : kDecoded) {
            if (std::memcmp(ext, decoded, 3) == 0) return ImageKind::decoded;
        }
    }
    return ImageKind::none;
}

// An image no reader converts still gets a complete body: 32 x 32 texels
// 0x0, the size the scene list loads.
void writeBlankBody(ConversionState& st) {
    TexelArrayText text = materialTexelText(st, kBlankSide * kBlankSide);
    for (int i = 0; i < kBlankSide * kBlankSide; ++i) text.add(0);
    text.finish();
}

}  // namespace

void readMappingFilename(ConversionState& st) {
    char writtenName[sizeof MaterialRecord::fileName];
    MaterialRecord* const begun = beginMaterialFile(st, writtenName);
    if (begun == nullptr) return;
    const MaterialRecord& record = *begun;
    st.streams.output.printf("static Gfx Text_%s%s_C_dummy_aligner[] = { gsSPEndDisplayList() };\n\n", st.options.prefix,
                     record.name);
    st.streams.output.printf("unsigned short Text_%s%s[] = {\n", st.options.prefix, record.name);
    declareArray(st, "unsigned short", "Text_", record.name, "");

    int8_t result = 0;
    switch (imageKind(record.fileName, st.options.convertModernTextures)) {
    case ImageKind::cel:
        result = readCelImage(st, record.fileName, writtenName);
        break;
    case ImageKind::bmp:
        result = readBmpImage(st, record.fileName, writtenName);
        break;
    case ImageKind::decoded:
        result = readStbImage(st, record.fileName, writtenName);
        break;
    case ImageKind::none:
        writeBlankBody(st);
        st.streams.console->printf("\nWarning \"%s\" is not a CEL or BMP image\n", record.fileName);
        break;
    }
    if (result < 0) st.walk.errorFlag = 1;
    st.streams.console->printf("Dim:%d,%d\n", st.texture.textureWidth, st.texture.textureHeight);
    completeMaterial(st, kDefaultTextureSize);
}

}  // namespace vorla
