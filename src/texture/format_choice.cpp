#include "texture/format_choice.h"

#include "texture/texture_size.h"

namespace vorla {

std::vector<TextureCandidate> textureCandidates(uint32_t width, uint32_t height) {
    std::vector<TextureCandidate> out;
    const TextureSize rounded = roundedTextureSize(width, height);
    for (int f = 0; f < kTextureFormatCount; ++f) {
        const auto format = static_cast<TextureFormat>(f);
        const TextureSize written = writtenTextureSize(width, height, format);
        out.push_back(TextureCandidate{format, written});
        if (2 * written.width * written.height > formatInfo(format).capacity) continue;
        if (2 * written.width <= rounded.width) {
            out.push_back(TextureCandidate{format, TextureSize{2 * written.width, written.height}});
        }
        if (2 * written.height <= rounded.height) {
            out.push_back(TextureCandidate{format, TextureSize{written.width, 2 * written.height}});
        }
    }
    return out;
}

uint32_t candidateBytes(const TextureCandidate& candidate) {
    const TextureFormatInfo& info = formatInfo(candidate.format);
    return candidate.size.width * candidate.size.height * info.bits / 8 + 2u * info.paletteEntries;
}

TextureSize candidateGrid(const std::vector<TextureCandidate>& candidates) {
    TextureSize grid{1, 1};
    for (const TextureCandidate& c : candidates) {
        if (c.size.width > grid.width) grid.width = c.size.width;
        if (c.size.height > grid.height) grid.height = c.size.height;
    }
    return grid;
}

TextureChoice chooseTexture(const PictureMoments& moments, const std::vector<TextureCandidate>& candidates,
                            const std::function<WrittenTexture(const TextureCandidate&)>& make) {
    TextureChoice choice;
    choice.candidates.reserve(candidates.size());
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        WrittenTexture texture = make(candidates[k]);
        const uint64_t error = textureError(moments, texture);
        choice.candidates.push_back(CandidateError{candidates[k], error});
        const CandidateError& best = choice.candidates[choice.chosen];
        const bool better = k == 0 || error < best.error ||
                            (error == best.error && candidateBytes(candidates[k]) < candidateBytes(best.candidate));
        if (better) {
            choice.chosen = k;
            choice.texture = std::move(texture);
        }
    }
    return choice;
}

}  // namespace vorla
