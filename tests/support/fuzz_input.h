// The layout of one fuzz input: a five-byte head that chooses the options
// and the size of the texture part, then the scene, then the texture file.
//   byte 0: option bits: 1 -c, 2 -r, 4 -s:N, 8 -sx:/-sy:/-sz:N, 16 -p:name,
//           32 -t, 64 -q, 128 -d (a header beside the destination)
//   byte 1: low 4 bits the scale text, bits 4-5 the axis (x, y, z, Z) of option bit 8,
//           bits 6-7 the high bits of the -f/-l/-b/-k choice (byte 2 bits
//           4-5 its low bits): 0 none, 1-9 the formats rgba16 .. ci4,
//           10 -f:auto, 11 -l, 12 -l:bake, 13 -b (going on past a texture
//           that fails), 14 -k, 15 -k:2 (the keyframer)
//   byte 2: low 2 bits the prefix text, bits 2-3 the -g profile (none, f3d,
//           f3dex, f3dex2), bit 6 -M (a make rule beside the destination),
//           bit 7 -v (a small picture beside the destination)
//   bytes 3-4: texture size T (little-endian); the last min(T, rest) bytes,
//              when there are any, are the texture file
// An input shorter than the head is a scene on its own, without options.
// The texture is stored under the first name the scene's bytes give a
// mapping file name chunk (id 0xA300), when that name is a plain file name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "checked_run.h"

namespace fuzzinput {

constexpr std::size_t kHeadSize = 5;

inline const char* const kScaleTexts[16] = {"2",     "0.5", "-1",  "0",      "40000", "100000", "1.5", "-0.25",
                                            "3",     "",    "5a",  "1e5",    "+7",    "0.001",  "-0",  "2147483647"};
inline const char* const kPrefixTexts[4] = {"", "p", "lvl-1 x", "a_prefix_longer_than_thirty_two_characters"};
inline const char* const kProfileOptions[4] = {"", "-g:f3d", "-g:F3DEX", "-g:f3dex2"};

inline std::string mappingFileName(const uint8_t* scene, std::size_t size) {
    for (std::size_t i = 0; i + 6 < size; ++i) {
        if (scene[i] != 0x00 || scene[i + 1] != 0xA3) continue;
        std::string name;
        for (std::size_t j = i + 6; j < size && scene[j] != 0 && name.size() < 32; ++j) {
            name.push_back(static_cast<char>(scene[j]));
        }
        return name;
    }
    return "";
}

// The -f, -l, -b and -k options the head chooses among (see byte 1).
inline const char* formatOption(int choice) {
    static const char* const kFormats[16] = {"",         "-f:rgba16", "-f:rgba32", "-f:ia16", "-f:ia8", "-f:ia4",
                                             "-f:i8",    "-f:i4",     "-f:ci8",    "-f:ci4",  "-f:auto", "-l",
                                             "-l:bake",  "-b",        "-k",        "-k:2"};
    return kFormats[choice & 15];
}

inline checked::Input decode(const uint8_t* data, std::size_t size) {
    checked::Input in;
    if (size < kHeadSize) {
        in.scene.assign(data, data + size);
        return in;
    }
    const uint8_t bits = data[0];
    const char* scale = kScaleTexts[data[1] & 15];
    if (bits & 1) in.options.push_back("-c");
    if (bits & 2) in.options.push_back("-r");
    if (bits & 4) in.options.push_back(std::string("-s:") + scale);
    if (bits & 8) {
        static const char kAxes[4] = {'x', 'y', 'z', 'Z'};
        in.options.push_back(std::string("-s") + kAxes[(data[1] >> 4) & 3] + ":" + scale);
    }
    if (bits & 16) in.options.push_back(std::string("-p:") + kPrefixTexts[data[2] & 3]);
    if (bits & 32) in.options.push_back("-t");
    if (bits & 64) in.options.push_back("-q");
    if (const int profile = (data[2] >> 2) & 3; profile != 0) in.options.push_back(kProfileOptions[profile]);
    const int format = ((data[2] >> 4) & 3) | (((data[1] >> 6) & 3) << 2);
    if (formatOption(format)[0] != '\0') in.options.push_back(formatOption(format));
    in.header = (bits & 128) != 0;
    in.preview = (data[2] & 128) != 0;
    in.depfile = (data[2] & 64) != 0;
    const std::size_t rest = size - kHeadSize;
    std::size_t textureSize = static_cast<std::size_t>(data[3] | (data[4] << 8));
    if (textureSize > rest) textureSize = rest;
    const uint8_t* sceneStart = data + kHeadSize;
    const std::size_t sceneSize = rest - textureSize;
    in.scene.assign(sceneStart, sceneStart + sceneSize);
    in.texture.assign(sceneStart + sceneSize, data + size);
    // No texture bytes: no file, so a missing texture is reached too.
    if (textureSize != 0) in.textureName = mappingFileName(sceneStart, sceneSize);
    return in;
}

// The fuzz input for a scene, its options and its texture; options the head
// cannot express are left out.
inline std::vector<uint8_t> encode(const std::vector<std::string>& options, const std::vector<uint8_t>& scene,
                                   const std::vector<uint8_t>& texture, bool header = false, bool preview = false,
                                   bool depfile = false) {
    uint8_t bits = header ? 128 : 0, scaleByte = 0, prefixByte = 0, profileBits = 0;
    int formatChoice = 0;
    auto scaleIndex = [](const std::string& text) -> int {
        for (int i = 0; i < 16; ++i) {
            if (text == kScaleTexts[i]) return i;
        }
        return 0;
    };
    for (const std::string& o : options) {
        if (o == "-c") bits |= 1;
        if (o == "-r") bits |= 2;
        if (o.rfind("-s:", 0) == 0) {
            bits |= 4;
            scaleByte = static_cast<uint8_t>((scaleByte & 0xF0) | scaleIndex(o.substr(3)));
        }
        if (o.size() > 3 && o[0] == '-' && o[1] == 's' && o[3] == ':') {
            bits |= 8;
            const int axis = o[2] == 'x' ? 0 : o[2] == 'y' ? 1 : 2;
            scaleByte = static_cast<uint8_t>((scaleByte & 0x0F) | (axis << 4));
            if (!(bits & 4)) scaleByte = static_cast<uint8_t>((scaleByte & 0xF0) | scaleIndex(o.substr(4)));
        }
        if (o == "-t") bits |= 32;
        if (o == "-q") bits |= 64;
        for (uint8_t i = 1; i < 4; ++i) {
            if (o == kProfileOptions[i]) profileBits = static_cast<uint8_t>(i << 2);
        }
        for (int i = 1; i <= 15; ++i) {
            if (o == formatOption(i)) formatChoice = i;
        }
        if (o.rfind("-p:", 0) == 0) {
            bits |= 16;
            prefixByte = 1;
            for (uint8_t i = 0; i < 4; ++i) {
                if (o.substr(3) == kPrefixTexts[i]) prefixByte = i;
            }
        }
    }
    // Sized once and filled in place: appending to the five-byte head made
    // g++ 12 at -O3 see a copy past the head's end that never happens.
    std::vector<uint8_t> out(kHeadSize + scene.size() + texture.size());
    out[0] = bits;
    out[1] = static_cast<uint8_t>(scaleByte | ((formatChoice >> 2) << 6));
    out[2] = static_cast<uint8_t>(prefixByte | profileBits | ((formatChoice & 3) << 4) | (depfile ? 64 : 0) |
                                  (preview ? 128 : 0));
    out[3] = static_cast<uint8_t>(texture.size());
    out[4] = static_cast<uint8_t>(texture.size() >> 8);
    const auto sceneEnd = std::copy(scene.begin(), scene.end(), out.begin() + kHeadSize);
    std::copy(texture.begin(), texture.end(), sceneEnd);
    return out;
}

}  // namespace fuzzinput
