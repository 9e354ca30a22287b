// The keyframer's arrays and function as text (-k): the matrices each
// drawing node is drawn through, every frame of an animation, and the
// function that copies one frame into the matrices the scene list reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/writer.h"
#include "keyframe/fixed_matrix.h"

namespace vorla {

// One Mtx initializer, its four rows of 32-bit words braced as the union's
// long[4][4] nests them: "{{{w0, w1, w2, w3}, {...}, {...}, {...}}}".
void writeFixedMatrix(TextWriter& out, const FixedMatrix& words);

// "Mtx <name>[K] VORLA_ALIGN8 = {", a matrix a line, "};" and an empty line.
void writeMatrixArray(TextWriter& out, const char* name, const std::vector<FixedMatrix>& matrices);

// "Mtx <name>[F][K] VORLA_ALIGN8 = {", each frame's K matrices braced on
// lines of their own after a comment naming the frame, "};" and an empty line.
void writeAnimationArray(TextWriter& out, const char* name, const std::vector<FixedMatrix>& frames,
                         std::size_t perFrame, uint32_t firstFrame);

// "void <function>(int frame)": the frame clamped into first..last, then its
// row of <animation> copied into <matrices>.
void writePoseFunction(TextWriter& out, const char* function, const char* animation, const char* matrices,
                       std::size_t perFrame, uint32_t firstFrame, uint32_t lastFrame);

}  // namespace vorla
