/*
 * Builds a texture in a console format from pixels that arrive in pieces, without keeping the
 * source picture. The pixels are filtered down to the finest size needed, and the unrounded sums
 * of that size are kept. Smaller sizes are merged from these sums, so one pass over the source
 * serves every candidate. With a forced format finish packs one texture; otherwise it tries the
 * candidates and keeps the result of the choice.
 */
#include "texture/formatted_texture.h"

#include <algorithm>

#include "texture/texture_size.h"

namespace vorla {

TextureSize finestWrittenSize(uint32_t width, uint32_t height, const TextureFormat* forced) {
    if (forced != nullptr) return writtenTextureSize(width, height, *forced);
    return candidateGrid(textureCandidates(width, height));
}

namespace {

// Sides of at most 256 (writtenTextureSize), so the casts keep them.
BoxResampler finestFilter(uint16_t width, uint16_t height, TextureSize finest) {
    return BoxResampler(width, height, static_cast<uint16_t>(finest.width), static_cast<uint16_t>(finest.height), 4);
}

}  // namespace

// The filter and the sums take their sizes from finest_, so it has to be initialized before them.
// The moments and candidates exist only when no format is forced.
FormattedTextureBuilder::FormattedTextureBuilder(uint16_t width, uint16_t height, const TextureFormat* forced,
                                                 bool bottomFirst)
    : width_(width),
      height_(height),
      forced_(forced != nullptr),
      format_(forced != nullptr ? *forced : TextureFormat::rgba16),
      bottomFirst_(bottomFirst),
      finest_(finestWrittenSize(width, height, forced)),
      resampler_(finestFilter(width, height, finest_)),
      sums_(std::size_t{finest_.width} * finest_.height * 4, 0) {
    if (forced != nullptr) return;
    candidates_ = textureCandidates(width, height);
    moments_ = std::make_unique<PictureMoments>(width, height, finest_, bottomFirst);
}

// Copies the row, because the filter reuses its buffer for the next one. Rows are stored in order
// of arrival, and one beyond the finest height is dropped so that the copy stays inside sums_.
void FormattedTextureBuilder::keepRow(const uint64_t* sums) {
    if (rowsDone_ >= finest_.height) return;
    const std::size_t n = std::size_t{finest_.width} * 4;
    std::copy(sums, sums + n, sums_.begin() + static_cast<std::ptrdiff_t>(std::size_t{rowsDone_} * n));
    ++rowsDone_;
}

void FormattedTextureBuilder::addPixels(const uint8_t* rgba, std::size_t count, bool opaque) {
    if (moments_ != nullptr) moments_->addPixels(rgba, count, opaque);
    resampler_.addPixelsExact(rgba, count, [this](const uint64_t* sums) { keepRow(sums); });
}

// The size's sides must divide those of finest_. Adding exact sums rounds just once: two texels
// averaging 0.5 and 0 give 0.25, hence 0, while rounding each first would give 1 and 0, hence 1.
std::vector<uint8_t> FormattedTextureBuilder::averaged(TextureSize size) const {
    // Each written texel merges kx x ky texels of the finest size.
    const uint32_t kx = finest_.width / size.width, ky = finest_.height / size.height;
    // Merging adds the weights too: a 256 x 256 source merged 2 x 1 has a total of 65536 * 2 =
    // 131072.
    const uint64_t total = resampler_.weightTotal() * kx * ky;
    std::vector<uint8_t> rgba(std::size_t{size.width} * size.height * 4, 0);
    for (uint32_t y = 0; y < size.height; ++y) {
        // Rows that came top first are reversed here, so the result begins with the bottom row
        // either way.
        const uint32_t placed = bottomFirst_ ? y : size.height - 1 - y;
        uint8_t* row = rgba.data() + std::size_t{placed} * size.width * 4;
        for (uint32_t x = 0; x < size.width; ++x) {
            for (uint32_t c = 0; c < 4; ++c) {
                uint64_t sum = 0;
                for (uint32_t j = 0; j < ky; ++j) {
                    const uint64_t* line = sums_.data() + (std::size_t{y} * ky + j) * finest_.width * 4;
                    for (uint32_t i = 0; i < kx; ++i) sum += line[(std::size_t{x} * kx + i) * 4 + c];
                }
                // The total is 0 when the source has no columns or no rows; its texels become 0
                // instead of a division by zero.
                row[std::size_t{x} * 4 + c] = total == 0 ? 0 : BoxResampler::average(sum, total);
            }
        }
    }
    return rgba;
}

WrittenTexture FormattedTextureBuilder::finish() {
    // Rows still missing are filled in as if their pixels were 0, so sums_ is complete before
    // anything is averaged.
    resampler_.finishExact([this](const uint64_t* sums) { keepRow(sums); });
    if (forced_) {
        // This is the same size as finest_, so each texel is averaged from a single sum.
        const TextureSize size = writtenTextureSize(width_, height_, format_);
        return packTexture(format_, size, averaged(size).data());
    }
    // The formats of one size pack the same averaged picture.
    std::vector<std::pair<TextureSize, std::vector<uint8_t>>> pictures;
    choice_ = chooseTexture(*moments_, candidates_, [&](const TextureCandidate& c) {
        auto it = std::find_if(pictures.begin(), pictures.end(), [&](const auto& p) {
            return p.first.width == c.size.width && p.first.height == c.size.height;
        });
        // Averaged on first use and kept until finish returns, so candidates that share a size
        // cost one merge.
        if (it == pictures.end()) it = pictures.insert(pictures.end(), {c.size, averaged(c.size)});
        return packTexture(c.format, c.size, it->second.data());
    });
    return choice_.texture;
}

}  // namespace vorla
