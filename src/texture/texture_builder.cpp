#include "texture/texture_builder.h"

#include "texture/texture_size.h"

namespace vorla {

TextureBuilder::TextureBuilder(uint16_t width, uint16_t height, TexelRule rule, RowOrder order,
                               const FormatRequest* formats)
    : width_(width),
      height_(height),
      rule_(rule),
      order_(order),
      resized_(formats == nullptr && textureResized(width, height)) {
    if (formats != nullptr) {
        formatted_ = std::make_unique<FormattedTextureBuilder>(
            width, height, formats->forced ? &formats->format : nullptr, order == RowOrder::bottomFirst);
        // texture_ stays without size or texels here; finish puts the formatted builder's result
        // in its place.
        return;
    }
    texture_.size = writtenTextureSize(width, height);
    texture_.format = TextureFormat::rgba16;
    texture_.texels.assign(std::size_t{texture_.size.width} * texture_.size.height, 0);
    // Sides of at most 256 (writtenTextureSize), so the casts keep them.
    if (resized_) {
        resampler_.emplace(width, height, static_cast<uint16_t>(texture_.size.width),
                           static_cast<uint16_t>(texture_.size.height), 4);
    }
}

void TextureBuilder::addPixels(const uint8_t* rgba, std::size_t count) {
    if (formatted_ != nullptr) {
        // The opaque rule only sets the alpha to 255: a piece whose alpha
        // is 255 throughout (every JPEG's, a PNG's without alpha) goes as
        // it is.
        if (rule_ == TexelRule::alphaBit ||
            (rule_ == TexelRule::opaque && firstNotOpaque(rgba, count) == count)) {
            formatted_->addPixels(rgba, count, rule_ == TexelRule::opaque);
            return;
        }
        constexpr std::size_t kPiece = 1024;
        uint8_t pixels[4 * kPiece];
        for (std::size_t done = 0; done < count;) {
            const std::size_t piece = count - done < kPiece ? count - done : kPiece;
            for (std::size_t i = 0; i < piece; ++i) consolePixel(rule_, rgba + 4 * (done + i), pixels + 4 * i);
            formatted_->addPixels(pixels, piece, true);  // both other rules set alpha 255
            done += piece;
        }
        return;
    }
    if (resized_) {
        resampler_->addPixels(rgba, count, [this](const uint8_t* row) { putRow(row); });
        return;
    }
    // Kept as it is: the written size is the picture's, so the texel of
    // pixel k of the stored order is k's place in rows from the bottom.
    const uint64_t total = uint64_t{width_} * height_;
    for (std::size_t p = 0; p < count && pixelsTaken_ < total; ++p, ++pixelsTaken_) {
        const uint64_t row = pixelsTaken_ / width_, column = pixelsTaken_ % width_;
        const uint64_t placed = order_ == RowOrder::bottomFirst ? row : height_ - 1 - row;
        texture_.texels[static_cast<std::size_t>(placed * width_ + column)] = ruleTexel(rule_, rgba + 4 * p);
    }
}

void TextureBuilder::putRow(const uint8_t* rgba) {
    const uint32_t w = texture_.size.width, h = texture_.size.height;
    // Without this stop, a surplus row in top-first order would wrap the unsigned h - 1 -
    // rowsPut_.
    if (rowsPut_ >= h) return;
    const uint32_t placed = order_ == RowOrder::bottomFirst ? rowsPut_ : h - 1 - rowsPut_;
    uint16_t* out = texture_.texels.data() + std::size_t{placed} * w;
    for (uint32_t x = 0; x < w; ++x) out[x] = ruleTexel(rule_, rgba + 4 * x);
    ++rowsPut_;
}

DecodedTexture TextureBuilder::finish() {
    // The filter must finish before texture_ is moved out, since the rows it still holds arrive
    // through putRow.
    if (resized_) resampler_->finish([this](const uint8_t* row) { putRow(row); });
    if (formatted_ != nullptr) texture_ = formatted_->finish();
    DecodedTexture out;
    out.status = TextureStatus::ok;
    out.width = width_;
    out.height = height_;
    out.texture = std::move(texture_);
    return out;
}

}  // namespace vorla
