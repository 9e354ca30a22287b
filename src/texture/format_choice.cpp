/*
 * Lists the format and size pairs a picture may be written in, then picks the pair whose texture
 * strays least from the picture's moments. The order of the list settles the last ties, so the
 * choice refers to candidates by their index in it. Textures come one at a time from the caller's
 * function, and just the best so far is kept. The scan for pixels that are not opaque stands apart
 * from this.
 */
#include "texture/format_choice.h"

#include <cstring>

#include "texture/texture_size.h"

namespace vorla {

std::size_t firstNotOpaque(const uint8_t* rgba, std::size_t count) {
    // Eight pixels at a time: their alpha bytes all 255 or not.
    constexpr uint64_t kAlphas = 0xFF000000FF000000ull;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t words[4];
        std::memcpy(words, rgba + 4 * i, sizeof words);
        // An alpha bit survives the AND only if all eight pixels have it, so a single alpha of 254
        // stops the loop. That leaves i at the block's first pixel, and the loop below finds the
        // exact one; it also takes the last count % 8 pixels.
        if ((words[0] & words[1] & words[2] & words[3] & kAlphas) != kAlphas) break;
    }
    for (; i < count; ++i) {
        if (rgba[4 * i + 3] != 255) return i;
    }
    return count;
}

std::vector<TextureCandidate> textureCandidates(uint32_t width, uint32_t height) {
    std::vector<TextureCandidate> out;
    const TextureSize rounded = roundedTextureSize(width, height);
    for (int f = 0; f < kTextureFormatCount; ++f) {
        const auto format = static_cast<TextureFormat>(f);
        const TextureSize written = writtenTextureSize(width, height, format);
        out.push_back(TextureCandidate{format, written});
        // Doubling either side doubles the texels, so one test settles both larger sizes.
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
    // For example, 64 x 32 texels of 8 bits with 256 palette entries take 2048 + 512 = 2560 bytes.
    return candidate.size.width * candidate.size.height * info.bits / 8 + 2u * info.paletteEntries;
}

// Takes the largest width and the largest height separately, so 64 x 32 and 32 x 64 give 64 x 64,
// which need not be a candidate itself. The larger side is a multiple of the smaller because sides
// are powers of two.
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
    for (const TextureCandidate& c : candidates) choice.candidates.push_back(CandidateError{c, 0, false});
    bool any = false;
    // Candidate k against the best so far: less error, then fewer bytes,
    // then the earlier one.
    const auto better = [&](std::size_t k) {
        if (!any) return true;
        const CandidateError& a = choice.candidates[k];
        const CandidateError& b = choice.candidates[choice.chosen];
        if (a.error != b.error) return a.error < b.error;
        const uint32_t ab = candidateBytes(a.candidate), bb = candidateBytes(b.candidate);
        if (ab != bb) return ab < bb;
        return k < choice.chosen;
    };
    // Formats without a palette go first, so that a measured error is usually at hand to rule
    // palettes out.
    for (const bool palettes : {false, true}) {
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            if (paletteFormat(candidates[k].format) != palettes) continue;
            CandidateError& entry = choice.candidates[k];
            if (palettes && any) {
                // A palette's entries are RGBA16 texels: no palette of that
                // size goes below the bound of RGBA16 colours.
                const uint64_t bound = leastRgba16Error(moments, candidates[k].size);
                // A bound equal to the best error is still measured, since such a texture could
                // tie and win with fewer bytes.
                if (bound > choice.candidates[choice.chosen].error) {
                    entry.error = bound;
                    continue;
                }
            }
            WrittenTexture texture = make(candidates[k]);
            // The error must be stored before better(k), which reads it from the entry.
            entry.error = textureError(moments, texture);
            entry.measured = true;
            if (better(k)) {
                choice.chosen = k;
                choice.texture = std::move(texture);
                any = true;
            }
        }
    }
    return choice;
}

}  // namespace vorla
