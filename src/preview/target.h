// The text of the preview option: "FILE" or "FILE,WxH".
#pragma once

#include <optional>
#include <string>

namespace vorla {

constexpr int kPreviewDefaultWidth = 640;
constexpr int kPreviewDefaultHeight = 480;
constexpr int kPreviewMinSide = 16;
constexpr int kPreviewMaxSide = 4096;

struct PreviewTarget {
    std::string path;
    int width = kPreviewDefaultWidth;
    int height = kPreviewDefaultHeight;
};

// "a.png" gives a.png at 640 x 480, "a.png,320x200" a.png at 320 x 200.
// When the text holds a comma, what follows the last one must be the size:
// decimal digits, "x" (either case), decimal digits, each side 16..4096.
// An empty file name, a malformed size or a side out of range gives nothing.
std::optional<PreviewTarget> parsePreviewTarget(const std::string& text);

}  // namespace vorla
