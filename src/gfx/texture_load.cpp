/*
 * Derives a load's wrap masks and coordinate shifts from the written size, and gives the shift's
 * text.
 */
#include "gfx/texture_load.h"

namespace vorla {

namespace {

constexpr uint8_t kUnscaledSideLog2 = 5;  // UV 0..1 spans 32 texels

// Side 16 (log2 4) gives 1, which halves the coordinates; side 64 (log2 6) gives 16 - 1 = 15,
// which doubles them; side 256 gives 13, times 8.
uint8_t sideShift(uint8_t log2Side) {
    if (log2Side == kUnscaledSideLog2) return 0;
    if (log2Side < kUnscaledSideLog2) return static_cast<uint8_t>(kUnscaledSideLog2 - log2Side);
    return static_cast<uint8_t>(16 - (log2Side - kUnscaledSideLog2));
}

}  // namespace

uint8_t log2Floor(uint32_t n) {
    uint8_t k = 0;
    while (n > 1) {
        n >>= 1;
        ++k;
    }
    return k;
}

TextureLoad textureLoad(TextureSize written, TextureFormat format) {
    const uint8_t maskS = log2Floor(written.width);
    const uint8_t maskT = log2Floor(written.height);
    return TextureLoad{written.width, written.height, maskS, maskT, sideShift(maskS), sideShift(maskT), format};
}

const char* textureShiftText(uint8_t shift) {
    static const char* const kText[16] = {"G_TX_NOLOD", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                          "8",          "9", "10", "11", "12", "13", "14", "15"};
    // The mask keeps the index within the 16 entries.
    return kText[shift & 0x0F];
}

}  // namespace vorla
