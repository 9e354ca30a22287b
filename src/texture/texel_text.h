// The text of a texel array body: "0x%x" texels, ten a line, a comma after
// every texel but the last, and the closing "};\n\n" behind the last one.
#pragma once

#include <cstdint>

#include "cli/writer.h"

namespace vorla {

class TexelArrayText {
public:
    TexelArrayText(TextWriter& out, uint64_t total) : out_(out), left_(total) {}

    void add(uint16_t texel) {
        if (column_ == 10) {
            out_.put('\n');
            column_ = 0;
        }
        char text[8] = {'0', 'x'};
        std::size_t n = 2 + formatHex16(texel, text + 2);
        if (--left_ != 0) text[n++] = ',';
        out_.write(text, n);
        ++column_;
    }
    void finish() { out_.str("};\n\n"); }

private:
    TextWriter& out_;
    uint64_t left_;
    int column_ = 0;
};

}  // namespace vorla
