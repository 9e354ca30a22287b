#include "texture/palette_quantiser.h"

#include <algorithm>
#include <array>

#include "texture/format_choice.h"
#include "texture/nearest_centre.h"

namespace vorla {

namespace {

constexpr int kRefinePasses = 4;
constexpr std::size_t kAxes = 4;  // red, green, blue (0..31), alpha (0 or 31)

using Point = PalettePoint;  // at the distance of texture/nearest_centre.h

Point pointOf(uint16_t texel) {
    return Point{(texel >> 11) & 31, (texel >> 6) & 31, (texel >> 1) & 31, (texel & 1) != 0 ? 31 : 0};
}

uint16_t texelOf(const Point& p) {
    return static_cast<uint16_t>((p[0] << 11) | (p[1] << 6) | (p[2] << 1) | (p[3] >= 16 ? 1 : 0));
}

struct Entry {
    uint16_t texel;
    uint32_t count;
    Point point;
};

struct Box {
    std::size_t begin, end;  // into the entries
};

// The widest side of a box: its axis and its length.
std::pair<std::size_t, int32_t> widestSide(const std::vector<Entry>& entries, const Box& box) {
    std::size_t axis = 0;
    int32_t widest = -1;
    for (std::size_t k = 0; k < kAxes; ++k) {
        int32_t lo = 31, hi = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            lo = std::min(lo, entries[i].point[k]);
            hi = std::max(hi, entries[i].point[k]);
        }
        if (hi - lo > widest) {
            widest = hi - lo;
            axis = k;
        }
    }
    return {axis, widest};
}

// The weighted mean of sums of points (the weight last), rounded to nearest,
// halves up; `fallback` for no weight.
Point roundedMean(const std::array<int64_t, kAxes + 1>& sums, const Point& fallback) {
    const int64_t total = sums[kAxes];
    if (total == 0) return fallback;
    Point mean{};
    for (std::size_t k = 0; k < kAxes; ++k) mean[k] = static_cast<int32_t>((2 * sums[k] + total) / (2 * total));
    mean[3] = mean[3] >= 16 ? 31 : 0;
    return mean;
}

// The weighted mean of entries [begin, end).
Point meanOf(const std::vector<Entry>& entries, std::size_t begin, std::size_t end, const Point& fallback) {
    std::array<int64_t, kAxes + 1> sums{};
    for (std::size_t i = begin; i < end; ++i) {
        for (std::size_t k = 0; k < kAxes; ++k) sums[k] += int64_t{entries[i].point[k]} * entries[i].count;
        sums[kAxes] += entries[i].count;
    }
    return roundedMean(sums, fallback);
}

std::vector<Box> medianCut(std::vector<Entry>& entries, std::size_t room) {
    std::vector<Box> boxes{Box{0, entries.size()}};
    // Each box's widest side, worked out once when the box is made.
    std::vector<std::pair<std::size_t, int32_t>> sides{widestSide(entries, boxes[0])};
    while (boxes.size() < room) {
        // The box with the widest side; the first of equals.
        std::size_t chosen = boxes.size();
        std::size_t axis = 0;
        int32_t widest = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].end - boxes[b].begin < 2) continue;
            const auto side = sides[b];
            if (side.second > widest) {
                widest = side.second;
                axis = side.first;
                chosen = b;
            }
        }
        if (chosen == boxes.size()) break;  // every box holds one texel
        Box& box = boxes[chosen];
        const auto first = entries.begin() + static_cast<std::ptrdiff_t>(box.begin);
        const auto last = entries.begin() + static_cast<std::ptrdiff_t>(box.end);
        std::sort(first, last, [axis](const Entry& a, const Entry& b) {
            return a.point[axis] != b.point[axis] ? a.point[axis] < b.point[axis] : a.texel < b.texel;
        });
        uint64_t total = 0;
        for (auto it = first; it != last; ++it) total += it->count;
        // The cut: after the entry where half the weight is reached, never
        // inside a run of one value on the axis (both halves then have a
        // narrower side) and never leaving a half empty.
        uint64_t running = 0;
        std::size_t cut = box.begin;
        while (cut + 1 < box.end && 2 * (running + entries[cut].count) < total) running += entries[cut++].count;
        ++cut;
        while (cut < box.end && entries[cut].point[axis] == entries[cut - 1].point[axis]) ++cut;
        if (cut == box.end) {
            // The median's run reaches the end: cut before the run instead.
            cut = box.end - 1;
            while (entries[cut].point[axis] == entries[cut - 1].point[axis]) --cut;
        }
        const Box upper{cut, box.end};
        box.end = cut;
        sides[chosen] = widestSide(entries, box);
        boxes.push_back(upper);
        sides.push_back(widestSide(entries, upper));
    }
    return boxes;
}

}  // namespace

QuantisedPicture quantisePicture(const uint8_t* rgba, std::size_t pixels, std::size_t room) {
    room = std::clamp<std::size_t>(room, 1, 256);
    QuantisedPicture out;
    out.indices.resize(pixels);
    // The distinct texels in order of first appearance, with their counts.
    std::vector<int32_t> slot(65536, -1);
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint16_t texel = rgba16Of(rgba + 4 * i);
        if (slot[texel] < 0) {
            slot[texel] = static_cast<int32_t>(entries.size());
            entries.push_back(Entry{texel, 0, pointOf(texel)});
        }
        ++entries[static_cast<std::size_t>(slot[texel])].count;
    }
    if (entries.size() <= room) {
        for (const Entry& e : entries) out.palette.push_back(e.texel);
        for (std::size_t i = 0; i < pixels; ++i) {
            out.indices[i] = static_cast<uint8_t>(slot[rgba16Of(rgba + 4 * i)]);
        }
        return out;
    }

    const std::vector<Box> boxes = medianCut(entries, room);
    std::vector<Point> centres;
    for (const Box& box : boxes) {
        centres.push_back(meanOf(entries, box.begin, box.end, entries[box.begin].point));
    }
    for (int pass = 0; pass < kRefinePasses; ++pass) {
        // Every entry to its nearest centre, every centre to its entries'
        // mean (a centre without entries stays), in one pass over them.
        std::vector<std::array<int64_t, kAxes + 1>> sums(centres.size(), std::array<int64_t, kAxes + 1>{});
        const NearestCentre nearest(centres);
        for (const Entry& e : entries) {
            std::array<int64_t, kAxes + 1>& s = sums[nearest(e.point)];
            for (std::size_t k = 0; k < kAxes; ++k) s[k] += int64_t{e.point[k]} * e.count;
            s[kAxes] += e.count;
        }
        for (std::size_t c = 0; c < centres.size(); ++c) centres[c] = roundedMean(sums[c], centres[c]);
    }
    for (const Point& c : centres) out.palette.push_back(texelOf(c));
    const NearestCentre nearest(centres);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        slot[entries[i].texel] = static_cast<int32_t>(nearest(entries[i].point));
    }
    for (std::size_t i = 0; i < pixels; ++i) out.indices[i] = static_cast<uint8_t>(slot[rgba16Of(rgba + 4 * i)]);
    return out;
}

}  // namespace vorla
