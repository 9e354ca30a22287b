// What every texture decoder gives: the picture's own size and its written
// texture, or the cause of its failure. A decoder is a function of the
// file's bytes (an InputFile, which may serve bytes in memory) and prints
// nothing: the caller reports a failure from its status.
#pragma once

#include <cstdint>

#include "gfx/written_texture.h"

namespace vorla {

enum class TextureStatus : uint8_t {
    ok,
    notFound,           // no file under any spelling the texture lookup tries
    wrongMagic,         // the first bytes are not the signature of the decoder's kind of file
    cutShort,           // the file ends before the header, palette or pixels it promises
    unsupportedLayout,  // a bitmap of another depth than 24 bits, or a compressed one
    badHeader,          // a header field out of range (a bitmap side above 65,535, a negative width)
    damaged,            // a header or data that is broken, truncated or of a kind not read
    tooLarge,           // a side above kMaxPictureSide, or a picture read whole above kMaxWholePicturePixels
};

// With -g a texture is written in a console texel format: forced by -f, or
// each picture's own (texture/format_choice.h). Decoders take it as a
// pointer, null for the 16-bit RGBA texture written without -g.
struct FormatRequest {
    bool forced = false;
    TextureFormat format = TextureFormat::rgba16;
};

struct DecodedTexture {
    TextureStatus status = TextureStatus::damaged;
    // The picture's size as its header gives it: valid with ok, and with
    // tooLarge for the message.
    uint32_t width = 0, height = 0;
    // With ok: the picture at its written size (texture/texture_size.h).
    WrittenTexture texture;
};

// A failed decode of the given cause, with the size the header declared.
[[nodiscard]] inline DecodedTexture failedDecode(TextureStatus status, uint32_t width = 0, uint32_t height = 0) {
    DecodedTexture out;
    out.status = status;
    out.width = width;
    out.height = height;
    return out;
}

}  // namespace vorla
