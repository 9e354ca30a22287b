/*
 * Picks the image reader from the file name alone, without opening the file, by matching the start
 * of its extension against a few fixed spellings.
 */
#include "texture/texture_kind.h"

namespace vorla {

namespace {

// True when the extension's first three characters are `upper` (three
// capital letters) in either case; the extension has at least three.
[[nodiscard]] bool sameLetters(std::string_view extension, const char* upper) {
    for (std::size_t i = 0; i < 3; ++i) {
        char c = extension[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

}  // namespace

TextureKind textureKind(std::string_view fileName, bool decodedImages) {
    // The directories go first, so that a dot in them is not taken for the extension's:
    // "maps.bmp/wall" selects none, not BMP.
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string_view part = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = part.rfind('.');
    if (dot == std::string_view::npos) return TextureKind::none;
    const std::string_view extension = part.substr(dot + 1);
    // sameLetters() reads three characters without checking the length, so shorter extensions must
    // leave here.
    if (extension.size() < 3) return TextureKind::none;
    if (sameLetters(extension, "CEL")) return TextureKind::cel;
    if (sameLetters(extension, "BMP")) return TextureKind::bmp;
    if (decodedImages) {
        static const char* const kDecoded[] = {"PNG", "TGA", "JPG", "JPE"};
        for (const char* decoded : kDecoded) {
            if (sameLetters(extension, decoded)) return TextureKind::decoded;
        }
    }
    return TextureKind::none;
}

}  // namespace vorla
