/*
 * Explains in one line why a texture file was refused, judging by its first bytes, its last bytes
 * and its size. textureHint() recognises the kind from the content and compares it with the kind
 * the name selected; a mismatch is the whole answer. Only when the two agree does it look for
 * damage: BMP and CEL headers give the size the file should have, PNG and JPEG files are checked
 * for their closing bytes. An empty string means that there is nothing to add.
 */
#include "texture/texture_hint.h"

#include <cstring>

#include "common/input.h"

namespace vorla {

namespace {

enum class BytesKind { unknown, png, jpeg, tga, bmp, cel };

// A TGA header has no signature: its colour map type, image type and depth
// take few values, and its sides are not 0.
bool looksLikeTga(const TextureFileBytes& b) {
    if (b.headCount < 18) return false;
    const uint8_t* h = b.head;
    const bool mapType = h[1] == 0 || h[1] == 1;
    const uint8_t t = h[2];
    const bool imageType = t == 1 || t == 2 || t == 3 || t == 9 || t == 10 || t == 11;
    const uint8_t depth = h[16];
    const bool depthKnown = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return mapType && imageType && depthKnown && loadU16(h + 12) != 0 && loadU16(h + 14) != 0;
}

// At most one of these tests can hold, so their order decides nothing: the four signatures differ
// in their first byte, and none has a second byte of 0 or 1, which looksLikeTga() demands. A new
// kind has to keep to this or be placed with care.
BytesKind kindOfBytes(const TextureFileBytes& b) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.headCount >= 8 && std::memcmp(b.head, kPng, 8) == 0) return BytesKind::png;
    if (b.headCount >= 3 && b.head[0] == 0xFF && b.head[1] == 0xD8 && b.head[2] == 0xFF) return BytesKind::jpeg;
    if (b.headCount >= 2 && b.head[0] == 'B' && b.head[1] == 'M') return BytesKind::bmp;
    if (b.headCount >= 2 && loadU16(b.head) == 0x9119) return BytesKind::cel;
    if (looksLikeTga(b)) return BytesKind::tga;
    return BytesKind::unknown;
}

// The kinds a reader of that name takes: -t reads PNG, JPEG and TGA by their
// bytes whatever the picture's name.
bool readAsNamed(TextureKind kind, BytesKind bytes) {
    switch (kind) {
    case TextureKind::cel: return bytes == BytesKind::cel;
    case TextureKind::bmp: return bytes == BytesKind::bmp;
    case TextureKind::decoded: return bytes == BytesKind::png || bytes == BytesKind::jpeg || bytes == BytesKind::tga;
    case TextureKind::none: break;
    }
    return false;
}

std::string otherKind(BytesKind bytes) {
    switch (bytes) {
    case BytesKind::png: return "the file is a PNG picture by its bytes; -t reads it named .png";
    case BytesKind::jpeg: return "the file is a JPEG picture by its bytes; -t reads it named .jpg";
    case BytesKind::tga: return "the file is a TGA picture by its bytes; -t reads it named .tga";
    case BytesKind::bmp: return "the file is a BMP image by its bytes; it is read named .bmp";
    case BytesKind::cel: return "the file is a CEL image by its bytes; it is read named .cel";
    case BytesKind::unknown: break;
    }
    return "";
}

std::string cutShort(uint64_t size, uint64_t needed) {
    return "the file is cut short at byte " + std::to_string(size) + " of the " + std::to_string(needed) +
           " its header gives";
}

std::string bmpHint(const TextureFileBytes& b, bool modernTextures) {
    constexpr uint64_t kHeaderBytes = 54;
    if (b.headCount < kHeaderBytes) return cutShort(b.size, kHeaderBytes);
    const uint16_t bits = loadU16(b.head + 28);
    const uint32_t compression = loadU32(b.head + 30);
    // Comes before the depth test, or an RLE8 file of 8 bits could be taken for one that -t reads.
    if (compression == 1 || compression == 2) {
        return std::string("the file is a compressed BMP (") + (compression == 1 ? "RLE8" : "RLE4") + "), which is not read";
    }
    const bool plain = compression == 0 || compression == 3;
    const bool otherDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 32;
    if (plain && otherDepth && !modernTextures) {
        return "the file is a BMP of " + std::to_string(bits) + " bits; -t reads it";
    }
    if (!plain || (bits != 24 && !otherDepth)) return "";
    const int32_t width = static_cast<int32_t>(loadU32(b.head + 18));
    const int32_t height = static_cast<int32_t>(loadU32(b.head + 22));
    // From here rows is at least 1, so rows - 1 below cannot wrap, and the products stay far
    // inside 64 bits. A negative height marks rows stored from the top; only its magnitude matters
    // for the size.
    if (width <= 0 || height == 0 || width > 65535 || height < -65535 || height > 65535) return "";
    const uint64_t rows = height < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(height)) : static_cast<uint64_t>(height);
    const uint64_t rowBits = uint64_t{static_cast<uint32_t>(width)} * bits;
    // Rows are padded to whole groups of 4 bytes: 3 pixels of 24 bits are 72 bits, 9 bytes, stored
    // in 12. Two such rows starting at byte 54 need 54 + 12 + 9 = 75 bytes.
    const uint64_t stride = (rowBits + 31) / 32 * 4;
    // The last row's padding need not be there.
    const uint64_t end = loadU32(b.head + 10) + (rows - 1) * stride + (rowBits + 7) / 8;
    return b.size < end ? cutShort(b.size, end) : "";
}

std::string celHint(const TextureFileBytes& b) {
    constexpr uint64_t kPixelOffset = 800;
    if (b.headCount < 6) return cutShort(b.size, 6);
    // One byte for each pixel after the first 800: 256 x 128 needs 800 + 32,768 = 33,568 bytes.
    // The product is taken in 64 bits because two sides of 65,535 would overflow an int.
    const uint64_t end = kPixelOffset + uint64_t{loadU16(b.head + 2)} * loadU16(b.head + 4);
    return b.size < end ? cutShort(b.size, end) : "";
}

// Compares with the end of the bytes held: with 12 in the tail, a mark of 8 is matched against
// tail[4] to tail[11]. The count is tested first, or the pointer could fall before the array.
bool tailIs(const TextureFileBytes& b, const uint8_t* bytes, std::size_t count) {
    return b.tailCount >= count && std::memcmp(b.tail + b.tailCount - count, bytes, count) == 0;
}

}  // namespace

std::string textureHint(TextureKind kind, const TextureFileBytes& bytes, bool modernTextures) {
    // Has to come first: without bytes the kind is unknown, and the result would be empty.
    if (bytes.size == 0) return "the file is empty";
    const BytesKind found = kindOfBytes(bytes);
    // Unknown bytes are no proof of another kind, so they pass this test and end in the empty
    // hint.
    if (found != BytesKind::unknown && !readAsNamed(kind, found)) return otherKind(found);
    switch (found) {
    case BytesKind::bmp: return bmpHint(bytes, modernTextures);
    case BytesKind::cel: return celHint(bytes);
    case BytesKind::png: {
        // An IEND chunk ends every whole PNG: its type and its CRC.
        static const uint8_t kEnd[8] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
        if (tailIs(bytes, kEnd, sizeof kEnd)) return "";
        return "the file is cut short at byte " + std::to_string(bytes.size) + ", before its picture ends";
    }
    case BytesKind::jpeg: {
        static const uint8_t kEnd[2] = {0xFF, 0xD9};
        if (tailIs(bytes, kEnd, sizeof kEnd)) return "";
        return "the file is cut short at byte " + std::to_string(bytes.size) + ", before its picture ends";
    }
    // Neither leads to a size or closing mark that is checked here, so a TGA file of the right
    // name gets no hint.
    case BytesKind::tga:
    case BytesKind::unknown: break;
    }
    return "";
}

}  // namespace vorla
