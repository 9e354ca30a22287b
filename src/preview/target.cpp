/*
 * Splits the preview option's text at its last comma into a file name and an optional size, and
 * gives a target only when both parts hold up.
 */
#include "preview/target.h"

namespace vorla {

namespace {

// A side: 1 to 5 decimal digits (enough for 4096 with leading zeros, and no
// overflow), then the range.
[[nodiscard]] bool parseSide(const std::string& text, int& side) {
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < kPreviewMinSide || value > kPreviewMaxSide) return false;
    side = value;
    return true;
}

}  // namespace

std::optional<PreviewTarget> parsePreviewTarget(const std::string& text) {
    PreviewTarget target;
    const std::size_t comma = text.rfind(',');
    // Without a comma, rfind gives npos and substr takes the whole text, so the default size
    // stays.
    target.path = text.substr(0, comma);
    if (target.path.empty()) return std::nullopt;
    if (comma == std::string::npos) return target;
    const std::string size = text.substr(comma + 1);
    const std::size_t cross = size.find_first_of("xX");
    if (cross == std::string::npos) return std::nullopt;
    // A second "x" lands in the height and fails there as a non-digit, as in "320x200x1".
    if (!parseSide(size.substr(0, cross), target.width) || !parseSide(size.substr(cross + 1), target.height)) {
        return std::nullopt;
    }
    return target;
}

}  // namespace vorla
