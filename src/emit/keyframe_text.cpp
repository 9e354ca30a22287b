/*
 * Writes keyframe matrices as C initializers, and the C function that picks a frame from them when
 * the game runs. Both array writers put each matrix out through writeFixedMatrix. The pose
 * function then indexes the two arrays by name, so its names, perFrame and firstFrame must agree
 * with those the arrays were written with.
 */
#include "emit/keyframe_text.h"

namespace vorla {

void writeFixedMatrix(TextWriter& out, const FixedMatrix& words) {
    out.str("{{");
    for (int row = 0; row < 4; ++row) {
        out.str(row == 0 ? "{" : ", {");
        for (int i = 0; i < 4; ++i) {
            if (i != 0) out.str(", ");
            const uint32_t w = words[static_cast<std::size_t>(row * 4 + i)];
            char text[11] = "0x";
            // Takes the word four bits at a time from the top, always eight digits: for 0x00010000
            // the shift is 28 at d = 0 and 12 at d = 4, and the 1 comes out at d = 3 with shift
            // 16.
            for (int d = 0; d < 8; ++d) text[2 + d] = "0123456789ABCDEF"[(w >> (28 - 4 * d)) & 0xFu];
            text[10] = '\0';
            out.str(text);
        }
        out.put('}');
    }
    out.str("}}");
}

void writeMatrixArray(TextWriter& out, const char* name, const std::vector<FixedMatrix>& matrices) {
    out.printf("Mtx %s[%lu] VORLA_ALIGN8 = {\n", name, static_cast<unsigned long>(matrices.size()));
    for (const FixedMatrix& m : matrices) {
        out.put('\t');
        writeFixedMatrix(out, m);
        out.str(",\n");
    }
    out.str("};\n\n");
}

void writeAnimationArray(TextWriter& out, const char* name, const std::vector<FixedMatrix>& frames,
                         std::size_t perFrame, uint32_t firstFrame) {
    // The frames lie end to end, perFrame matrices each: 12 matrices with perFrame 3 make 4
    // frames. The test keeps a perFrame of zero from dividing; matrices short of a full frame are
    // not written.
    const std::size_t count = perFrame == 0 ? 0 : frames.size() / perFrame;
    out.printf("Mtx %s[%lu][%lu] VORLA_ALIGN8 = {\n", name, static_cast<unsigned long>(count),
               static_cast<unsigned long>(perFrame));
    for (std::size_t f = 0; f < count; ++f) {
        out.printf("\t{ /* frame %lu */\n", static_cast<unsigned long>(firstFrame) + f);
        for (std::size_t k = 0; k < perFrame; ++k) {
            out.str("\t\t");
            writeFixedMatrix(out, frames[f * perFrame + k]);
            out.str(",\n");
        }
        out.str("\t},\n");
    }
    out.str("};\n\n");
}

// Needs firstFrame <= lastFrame and an animation array with a row for each frame between them,
// both ends included.
void writePoseFunction(TextWriter& out, const char* function, const char* animation, const char* matrices,
                       std::size_t perFrame, uint32_t firstFrame, uint32_t lastFrame) {
    // The frame numbers may pass what an int holds; the clamp is done in
    // long long.
    out.printf("void %s(int frame)\n{\n", function);
    out.str("\tlong long f = frame;\n\tint i;\n");
    out.printf("\tif (f < %uLL) f = %uLL;\n", firstFrame, firstFrame);
    out.printf("\tif (f > %uLL) f = %uLL;\n", lastFrame, lastFrame);
    // Row 0 holds firstFrame, hence the subtraction: with frames 10 to 20, a call with 25 is
    // clamped to 20 and copies row 10.
    out.printf("\tfor (i = 0; i < %lu; i++) %s[i] = %s[f - %uLL][i];\n", static_cast<unsigned long>(perFrame),
               matrices, animation, firstFrame);
    out.str("}\n\n");
}

}  // namespace vorla
