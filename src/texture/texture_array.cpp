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
#include "texture/picture_reader.h"
#include "texture/texel_text.h"
#include "texture/texture_kind.h"
#include "texture/texture_size.h"

namespace vorla {

namespace {

constexpr int kBlankSide = 32;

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
    if (st.profile.textureAligners) {
        st.streams.output.printf("static Gfx Text_%s%s_C_dummy_aligner[] = { gsSPEndDisplayList() };\n\n",
                                 st.options.prefix, record.name);
    }
    st.streams.output.printf("unsigned short Text_%s%s[] VORLA_ALIGN8 = {\n", st.options.prefix, record.name);
    declareArray(st, "unsigned short", "Text_", record.name, "");

    int8_t result = 0;
    const TextureKind kind = textureKind(record.fileName, st.options.convertModernTextures);
    switch (kind) {
    case TextureKind::cel:
        result = readCelImage(st, record.fileName, writtenName);
        break;
    case TextureKind::bmp:
        result = readBmpImage(st, record.fileName, writtenName, st.options.convertModernTextures);
        // With -t the decoder takes the bitmaps this reader leaves to it.
        if (result == kBmpUnsupported) result = readPictureImage(st, record.fileName, writtenName, true);
        break;
    case TextureKind::decoded:
        result = readPictureImage(st, record.fileName, writtenName);
        break;
    case TextureKind::none:
        writeBlankBody(st);
        st.streams.console->printf("\nWarning \"%s\" is not a CEL or BMP image\n", record.fileName);
        // A picture that -t would read: said once per run.
        if (!st.texture.decoderHintGiven && textureKind(record.fileName, true) == TextureKind::decoded) {
            st.texture.decoderHintGiven = true;
            st.streams.console->str("\nHint: -t converts PNG, TGA and JPEG textures\n");
        }
        break;
    }
    if (result < 0) st.walk.errorFlag = 1;
    const uint16_t width = st.texture.textureWidth, height = st.texture.textureHeight;
    st.streams.console->printf("Dim:%d,%d\n", width, height);
    // A converted image is loaded at its written size; the blank body of an
    // image no reader converts, and a failed reader's array, at 32 x 32.
    const bool converted = result == 0 && kind != TextureKind::none;
    const TextureSize written = converted ? writtenTextureSize(width, height) : kDefaultTextureSize;
    if (converted && resizedFrom(written, width, height)) {
        st.streams.console->printf("\nWarning \"%s\" is %dx%d, written as %dx%d to fit the texture memory\n",
                                   record.fileName, width, height, static_cast<int>(written.width),
                                   static_cast<int>(written.height));
    }
    completeMaterial(st, written);
}

}  // namespace vorla
