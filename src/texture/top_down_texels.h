// The texels of a picture whose decoder hands over its rows from the top,
// while the texel array begins with the bottom row. The written texture
// holds at most kTextureMemoryTexels texels, so they are kept until the
// picture's last row is in and only then written: a picture that fails
// halfway leaves no text behind. A picture the texture memory does not take
// as it is goes through the box filter on the way in; the filter's overlaps
// are symmetric, so feeding it rows from the top and writing its rows in
// reverse gives the texels of feeding it from the bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/texture_load.h"
#include "texture/box_resample.h"
#include "texture/texel_text.h"

namespace vorla {

class TopDownTexels {
public:
    // width, height: the picture's, each 1..65,535. hasAlpha selects the
    // texel rule (decodedTexel).
    TopDownTexels(uint16_t width, uint16_t height, bool hasAlpha);

    // The next row from the top, width x 4 bytes of RGBA. Rows past the
    // picture's last are ignored.
    void addRow(const uint8_t* rgba);

    TextureSize written() const { return written_; }
    // The written rows (those not given are 0), bottom row
    // first, and the closing text, into a text of written() texels.
    void write(TexelArrayText& text) const;

private:
    void addTexels(const uint8_t* rgba, uint32_t count);

    uint16_t width_, height_;
    bool hasAlpha_;
    TextureSize written_;
    bool resized_;
    BoxResampler resampler_;
    std::vector<uint16_t> texels_;  // written_.width x written_.height, rows from the top
    uint32_t rowsDone_ = 0;         // written rows filled
    uint32_t pictureRows_ = 0;      // picture rows taken
};

}  // namespace vorla
