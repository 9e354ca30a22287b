/*
 * Keeps the output stream, the prefix and the base name of one run and formats the extern line of
 * each definition for the header. With a null declarations stream the declare calls return at
 * once, so an emitter can make them without testing for option -d.
 */
#include "emit/c_file.h"

#include <cstring>

namespace vorla {

CFileWriter::CFileWriter(TextWriter& output, TextWriter* declarations, const char* prefix, const char* destinationPath,
                         std::size_t baseNameMax)
    : output_(output), declarations_(declarations), baseNameMax_(baseNameMax) {
    // prefix_ starts zeroed with kPrefixMax + 1 bytes, so a prefix of 32 characters or more still
    // ends in a terminator, which strncpy would not write. A null prefix leaves it empty.
    if (prefix != nullptr) std::strncpy(prefix_, prefix, kPrefixMax);
    baseName_ = makeOutputBaseName(destinationPath, baseNameMax, &baseNameCut_);
}

void CFileWriter::declareArray(const char* type, const char* head, const char* name, const char* tail) {
    if (declarations_ == nullptr) return;
    declarations_->printf("extern %s %s%s%s%s[];\n", type, head, prefix_, name, tail);
}

void CFileWriter::declareVariable(const char* type, const char* head, const char* name) {
    if (declarations_ == nullptr) return;
    declarations_->printf("extern %s %s%s%s;\n", type, head, prefix_, name);
}

void CFileWriter::declarePosition(const char* name) {
    if (declarations_ == nullptr) return;
    declarations_->printf("extern short Pos_%s%s[3];\n", prefix_, name);
}

// Unlike the other declarations this adds no prefix_: the name must already hold it where one is
// wanted.
void CFileWriter::declareWaypointFunction(const char* name) {
    if (declarations_ == nullptr) return;
    declarations_->printf("extern void Way_%s(void);\n", name);
}

void CFileWriter::writeSharedDeclaration(const char* line) {
    output_.str(line);
    if (declarations_ != nullptr) declarations_->str(line);
}

}  // namespace vorla
