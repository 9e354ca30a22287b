// A texture decoder run on bytes in memory.
#pragma once

#include <memory>
#include <vector>

#include "common/input.h"
#include "texture/decoded_texture.h"

namespace texdecode {

// decoder(vorla::InputFile&) on `bytes`, served from memory.
template <typename Decoder>
vorla::DecodedTexture decodeBytes(const std::vector<uint8_t>& bytes, Decoder decoder) {
    const auto file = std::make_unique<vorla::InputFile>();
    file->openMemory(bytes.data(), bytes.size());
    return decoder(*file);
}

}  // namespace texdecode
