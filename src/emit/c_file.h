// The generated C file as the emitters write it, made once per run: the
// output stream, the stream of declarations for the header of option -d (null
// when no header is wanted), the prefix of every identifier and the output's
// base name, which names the scene list and the waypoint function.
//
// Each definition's writer declares it at the moment the definition is
// written, so the header lists them in the C file's order.
#pragma once

#include <string>

#include "common/names.h"
#include "common/writer.h"

namespace vorla {

// Longest prefix (-p) of the generated identifiers.
constexpr std::size_t kPrefixMax = 32;

class CFileWriter {
public:
    // The base name is derived from `destinationPath` (common/names.h
    // makeOutputBaseName), cut to `baseNameMax` characters (16 in the
    // default form, the whole name in the game form); `prefix` is kept as
    // given, cut at kPrefixMax.
    CFileWriter(TextWriter& output, TextWriter* declarations, const char* prefix, const char* destinationPath,
                std::size_t baseNameMax = kOutputBaseNameMax);
    CFileWriter(const CFileWriter&) = delete;
    CFileWriter& operator=(const CFileWriter&) = delete;

    TextWriter& output() const { return output_; }
    const char* prefix() const { return prefix_; }
    const char* baseName() const { return baseName_.c_str(); }
    // True when the cut left characters of the name out.
    bool baseNameCut() const { return baseNameCut_; }
    std::size_t baseNameMax() const { return baseNameMax_; }

    // "extern TYPE HEAD<prefix>NAMETAIL[];" for an array whose identifier is
    // HEAD, the prefix, NAME and TAIL run together.
    void declareArray(const char* type, const char* head, const char* name, const char* tail);
    // "extern TYPE HEAD<prefix>NAME;" for a variable that is not an array.
    void declareVariable(const char* type, const char* head, const char* name);
    // "extern short Pos_<prefix><name>[3];" for an object's position.
    void declarePosition(const char* name);
    // "extern void Way_<name>(void);" for the waypoint function.
    void declareWaypointFunction(const char* name);
    // A line the C file and the header both hold, such as the declaration of
    // a function the game defines: written to the C file and, with -d, to
    // the header, so that the two say the same.
    void writeSharedDeclaration(const char* line);

private:
    TextWriter& output_;
    TextWriter* declarations_;
    char prefix_[kPrefixMax + 1] = {};
    std::size_t baseNameMax_;
    bool baseNameCut_ = false;
    std::string baseName_;
};

}  // namespace vorla
