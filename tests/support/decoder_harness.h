// For the row decoders' tests: bytes served from memory, a whole decode into
// an RGBA picture, and stb_image's decode of the same bytes to compare with.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "texture/pixel_rows.h"

namespace decoders {

using Bytes = std::vector<uint8_t>;

class MemorySource final : public vorla::ByteSource {
public:
    explicit MemorySource(const Bytes& bytes) : bytes_(bytes) {}
    std::size_t read(void* destination, std::size_t count) override {
        const std::size_t n = count < bytes_.size() - at_ ? count : bytes_.size() - at_;
        if (n > 0) std::memcpy(destination, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    const Bytes& bytes_;
    std::size_t at_ = 0;
};

struct Decoded {
    vorla::TextureStatus open = vorla::TextureStatus::damaged;
    vorla::PictureInfo info;
    uint32_t rowsGiven = 0;
    bool complete = false;  // every row given
    bool readAfterEnd = false;  // a row more was given after the last or after a failure
    Bytes rgba;
};

// Opens and reads every row; one call more after the end (or the failure)
// must give nothing.
inline Decoded decodeAll(vorla::PixelRows& rows, const Bytes& file) {
    MemorySource source(file);
    Decoded d;
    d.open = rows.open(source);
    if (d.open != vorla::TextureStatus::ok) return d;
    d.info = rows.info();
    const std::size_t rowBytes = static_cast<std::size_t>(d.info.width) * 4;
    d.rgba.resize(rowBytes * d.info.height);
    while (d.rowsGiven < d.info.height && rows.readRow(d.rgba.data() + rowBytes * d.rowsGiven)) ++d.rowsGiven;
    d.complete = d.rowsGiven == d.info.height;
    Bytes spare(rowBytes);
    d.readAfterEnd = rows.readRow(spare.data());
    return d;
}

}  // namespace decoders
