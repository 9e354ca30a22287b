// The mapping file name chunk of a texture map: the material's texture,
// decoded from the file whose extension selects the decoder, handed to the
// run's texture stage between the beginning and the completion of the
// material record in work.
#include <string>

#include "reader/material_record.h"
#include "reader/reader.h"
#include "reader/walker.h"
#include "texture/picture_reader.h"
#include "texture/shared_picture.h"
#include "texture/texture_decoders.h"
#include "texture/texture_file.h"
#include "texture/texture_hint.h"
#include "texture/texture_kind.h"
#include "texture/texture_size.h"

namespace vorla {

namespace {

constexpr uint32_t kBlankSide = 32;

// An image no decoder converts still gets a complete texture: 32 x 32
// texels 0x0, the size the scene list loads; with -g packed as 16-bit RGBA
// and drawn opaque, as without.
WrittenTexture blankTexture(bool packed) {
    WrittenTexture blank;
    blank.size = TextureSize{kBlankSide, kBlankSide};
    blank.packed = packed;
    if (packed) {
        blank.elements.assign(std::size_t{kBlankSide} * kBlankSide, 0);
    } else {
        blank.texels.assign(std::size_t{kBlankSide} * kBlankSide, 0);
    }
    return blank;
}

// Closes the texture file on every way out of the decode.
struct ClosedOnReturn {
    InputFile& file;
    ~ClosedOnReturn() { file.close(); }
};

// The bytes of the open file that its hint looks at.
TextureFileBytes hintBytes(InputFile& file) {
    TextureFileBytes b;
    b.size = file.size();
    if (file.seekTo(0)) b.headCount = file.read(b.head, sizeof b.head);
    const uint64_t tail = b.size < sizeof b.tail ? b.size : sizeof b.tail;
    if (file.seekTo(b.size - tail)) b.tailCount = file.read(b.tail, static_cast<std::size_t>(tail));
    return b;
}

DecodedTexture decodeOpenFile(ConversionState& st, TextureKind kind, InputFile& file, const FormatRequest* formats) {
    switch (kind) {
    case TextureKind::cel: return decodeCel(file, formats);
    case TextureKind::bmp: {
        DecodedTexture decoded = decodeBmp(file, formats);
        // With -t the picture decoder takes the bitmaps this one leaves.
        if (decoded.status == TextureStatus::unsupportedLayout && st.options.convertModernTextures) {
            if (!file.seekTo(0)) return failedDecode(TextureStatus::damaged);
            return decodePicture(file, true, formats);
        }
        return decoded;
    }
    case TextureKind::decoded: return decodePicture(file, false, formats);
    case TextureKind::none: break;
    }
    return failedDecode(TextureStatus::wrongMagic);
}

// The texture decoded from its file, whose identity goes to `opened`; a
// file found but not read leaves the hint its bytes give in `hint`.
DecodedTexture decodeTextureFile(ConversionState& st, TextureKind kind, const char* fileName,
                                 const std::string& wholeName, const FormatRequest* formats, std::string& hint,
                                 FileIdentity& opened) {
    if (kind == TextureKind::cel) report(st, LineKind::trace, "<CEL Fmt>\n");
    InputFile& file = st.streams.image;
    if (!openTextureFile(st, fileName, wholeName, file, &opened)) return failedDecode(TextureStatus::notFound);
    const ClosedOnReturn closed{file};
    DecodedTexture decoded = decodeOpenFile(st, kind, file, formats);
    if (decoded.status != TextureStatus::ok && decoded.status != TextureStatus::tooLarge) {
        hint = textureHint(kind, hintBytes(file), st.options.convertModernTextures);
    }
    return decoded;
}

// What the messages say of a texture that was not decoded: a file found but
// not read "can't be read" when -b goes on without it, and "is wrong Ver."
// when the conversion fails on it.
std::string failureCause(const DecodedTexture& decoded, bool goingOn) {
    switch (decoded.status) {
    case TextureStatus::ok: break;
    case TextureStatus::notFound: return "can't be located";
    case TextureStatus::tooLarge:
        return "is too large (" + std::to_string(decoded.width) + "x" + std::to_string(decoded.height) + ")";
    case TextureStatus::wrongMagic:
    case TextureStatus::cutShort:
    case TextureStatus::unsupportedLayout:
    case TextureStatus::badHeader:
    case TextureStatus::damaged: return goingOn ? "can't be read" : "is wrong Ver.";
    }
    return {};
}

// With -b a warning that names the cause, and the run goes on; without, the
// conversion fails with it.
void reportTextureFailure(ConversionState& st, const char* fileName, const DecodedTexture& decoded, bool goingOn) {
    if (decoded.status == TextureStatus::ok) return;
    const std::string cause = failureCause(decoded, goingOn);
    if (goingOn) {
        report(st, LineKind::warning, "\nWarning \"%s\" %s; it is written blank\n", fileName, cause.c_str());
    } else {
        fail(st, "\nError \"%s\" %s\n", fileName, cause.c_str());
    }
}

// With -g, the earlier record whose array was written from the same file
// to the same texture, which `material` loads; -1 when there is none, and
// then the texture, if it is written from a file, is kept for the later
// materials.
int16_t sharedArrayOf(ConversionState& st, const FileIdentity& file, uint16_t material, const WrittenTexture& texture) {
    if (!st.profile.picturesShared() || file == FileIdentity{}) return -1;
    std::vector<WrittenPicture>& written = st.texture.writtenPictures;
    if (const WrittenPicture* earlier = findWrittenPicture(written, file, texture)) {
        return static_cast<int16_t>(earlier->material);
    }
    written.push_back(WrittenPicture{file, material, texture});
    return -1;
}

}  // namespace

void readMappingFilename(ConversionState& st) {
    std::string wholeName;
    MaterialRecord* const begun = beginMaterialFile(st, wholeName);
    if (begun == nullptr) return;
    const MaterialRecord& record = *begun;
    const uint16_t material = st.registry.materialCount;
    // The whole name decides and finds; the console shows the record's.
    const TextureKind kind = textureKind(wholeName, st.options.convertModernTextures);

    // With -g: the format -f asks for, or each picture's own.
    FormatRequest request;
    request.forced = st.options.formatForced;
    request.format = st.options.forcedFormat;
    const FormatRequest* formats = st.profile.textureFormats() ? &request : nullptr;

    DecodedTexture decoded;
    bool blank = false;  // -b: the blank texture stands in for a failed one
    FileIdentity file;   // the file decoded (all zero when none or untold)
    if (kind == TextureKind::none) {
        identifyTextureFile(st, record.fileName, wholeName);
        decoded.status = TextureStatus::ok;
        decoded.texture = blankTexture(formats != nullptr);
        report(st, LineKind::warning, "\nWarning \"%s\" is not a CEL or BMP image\n", record.fileName);
        // A picture that -t would read: said once per run.
        if (!st.texture.decoderHintGiven && textureKind(wholeName, true) == TextureKind::decoded) {
            st.texture.decoderHintGiven = true;
            report(st, LineKind::warning, "\nHint: -t converts PNG, TGA and JPEG textures\n");
        }
    } else {
        std::string hint;
        decoded = decodeTextureFile(st, kind, record.fileName, wholeName, formats, hint, file);
        blank = decoded.status != TextureStatus::ok && st.options.goOnPastTextures;
        reportTextureFailure(st, record.fileName, decoded, st.options.goOnPastTextures);
        if (!hint.empty()) report(st, LineKind::warning, "\nHint: %s\n", hint.c_str());
        if (blank) {
            decoded.status = TextureStatus::ok;
            decoded.texture = blankTexture(formats != nullptr);
        }
    }
    const bool ok = decoded.status == TextureStatus::ok;
    // A decoded picture shows its own size; the blank texture and a failed
    // decode show the size shown last. A decoded texture is loaded at its
    // written size, the blank one and a failed decode's array at 32 x 32.
    const bool converted = ok && kind != TextureKind::none && !blank;
    const int16_t arrayOf = converted ? sharedArrayOf(st, file, material, decoded.texture) : -1;
    handTextureDecoded(st, MaterialTexture{material, record.name, ok ? &decoded.texture : nullptr, arrayOf});
    const TextureSize shown = converted ? TextureSize{decoded.width, decoded.height} : lastPictureSize(st);
    // The default form prints the sizes as the signed 16-bit numbers it
    // always has; -g as the unsigned numbers they are.
    const bool wide = st.profile.unsignedCounts();
    report(st, LineKind::trace, wide ? "Dim:%u,%u\n" : "Dim:%d,%d\n",
           static_cast<unsigned>(static_cast<uint16_t>(shown.width)),
           static_cast<unsigned>(static_cast<uint16_t>(shown.height)));
    if (converted && formats != nullptr) report(st, LineKind::trace, "Format:%s\n", formatInfo(decoded.texture.format).name);
    const TextureSize written = converted ? decoded.texture.size : kDefaultTextureSize;
    if (arrayOf >= 0) {
        // The array and its resize warning came with the first material.
        const char* const first = st.tables.materials[arrayOf].name;
        report(st, LineKind::trace, "Same picture as \"%s\": loads Text_%s%s\n", first, st.options.prefix, first);
    } else if (converted && resizedFrom(written, shown.width, shown.height)) {
        report(st, LineKind::warning,
               wide ? "\nWarning \"%s\" is %ux%u, written as %ux%u to fit the texture memory\n"
                    : "\nWarning \"%s\" is %dx%d, written as %dx%d to fit the texture memory\n",
               record.fileName, static_cast<unsigned>(static_cast<uint16_t>(shown.width)),
               static_cast<unsigned>(static_cast<uint16_t>(shown.height)), static_cast<unsigned>(written.width),
               static_cast<unsigned>(written.height));
    }
    const TextureLoad load = textureLoad(written, converted ? decoded.texture.format : TextureFormat::rgba16);
    completeMaterial(st, load, shown, converted ? decoded.texture.alpha : TextureAlpha::opaque, arrayOf);
}

}  // namespace vorla
