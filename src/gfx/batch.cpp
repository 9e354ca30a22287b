#include "gfx/batch.h"

#include <meshoptimizer.h>

#include <vector>

namespace vorla {

namespace {

constexpr uint32_t kEmpty = UINT32_MAX;
constexpr uint8_t kNotResident = 255;
constexpr unsigned kMaxBuffer = 32;

// The faces whose corners are all inside the vertex table, as an index list
// (three a face) in an order that reuses recently loaded vertices:
// meshoptimizer's ordering for a FIFO cache of `orderCache` entries.
void orderFaces(const uint32_t* corners, uint32_t faceCount, uint32_t vertexCount, unsigned orderCache,
                std::vector<uint32_t>& ordered) {
    std::vector<uint32_t> valid;
    valid.reserve(std::size_t(faceCount) * 3);
    for (uint32_t f = 0; f < faceCount; ++f) {
        const uint32_t* c = corners + std::size_t(f) * 3;
        if (c[0] < vertexCount && c[1] < vertexCount && c[2] < vertexCount) valid.insert(valid.end(), c, c + 3);
    }
    ordered.resize(valid.size());
    if (valid.empty()) return;
    meshopt_optimizeVertexCacheFifo(ordered.data(), valid.data(), valid.size(), vertexCount, orderCache);
}

// For every vertex, the positions (in drawing order) of the faces that use
// it, ascending; `cursor` walks them as the plan advances, so that a
// resident vertex can be asked whether a later face still needs it.
struct VertexUses {
    std::vector<uint32_t> start;  // vertexCount + 1 offsets into `faces`
    std::vector<uint32_t> faces;
    std::vector<uint32_t> cursor;

    VertexUses(const std::vector<uint32_t>& ordered, uint32_t vertexCount)
        : start(std::size_t(vertexCount) + 1, 0), faces(ordered.size()), cursor(vertexCount) {
        for (uint32_t v : ordered) ++start[v + 1];
        for (uint32_t v = 0; v < vertexCount; ++v) start[v + 1] += start[v];
        for (uint32_t v = 0; v < vertexCount; ++v) cursor[v] = start[v];
        for (std::size_t i = 0; i < ordered.size(); ++i) faces[cursor[ordered[i]]++] = uint32_t(i / 3);
        for (uint32_t v = 0; v < vertexCount; ++v) cursor[v] = start[v];
    }

    // The first position at `from` or later of a face that uses `v`, or
    // UINT32_MAX. `from` never decreases between calls.
    uint32_t nextUse(uint32_t v, uint32_t from) {
        uint32_t& c = cursor[v];
        while (c < start[v + 1] && faces[c] < from) ++c;
        return c < start[v + 1] ? faces[c] : UINT32_MAX;
    }
};

// The buffer as the list leaves it: which vertex each slot holds, and the
// slot of every resident vertex.
struct Buffer {
    unsigned size;
    uint32_t slots[kMaxBuffer];
    std::vector<uint8_t> slotOf;

    Buffer(unsigned bufferSize, uint32_t vertexCount) : size(bufferSize), slotOf(vertexCount, kNotResident) {
        for (uint32_t& s : slots) s = kEmpty;
    }
};

// The slots a batch loads: `length` slots from `first`, wrapping past the
// last slot to slot 0 (then two loads). They hold the batch's new vertices
// and the needed vertices that sat in them (loaded again where they were).
struct Window {
    unsigned first = 0;
    unsigned length = 0;
    uint32_t cost = UINT32_MAX;
};

// The costs of a window, in quarter transfers: a needed vertex moved again,
// a resident vertex lost that a face soon after the batch uses, one lost
// that is used later, and a second load.
struct WindowCosts {
    uint32_t reload = 4, lostSoon = 4, lostLater = 1, secondLoad = 8, horizon = 64;
};

// The window from `first` that fits `fresh` new vertices: it grows over every
// slot it covers whose vertex the batch needs. Invalid (cost UINT32_MAX)
// when it would cover the whole buffer and more.
Window windowFrom(unsigned first, unsigned fresh, const Buffer& buffer, const std::vector<uint32_t>& batchMark,
                  uint32_t stamp, VertexUses& uses, uint32_t batchEnd, const WindowCosts& costs) {
    Window w;
    w.first = first;
    unsigned need = fresh;
    uint32_t cost = 0;
    while (w.length < need) {
        if (w.length == buffer.size) return Window{};
        const unsigned s = (first + w.length) % buffer.size;
        if (s == 0 && w.length > 0) cost += costs.secondLoad;
        const uint32_t v = buffer.slots[s];
        if (v != kEmpty) {
            if (batchMark[v] == stamp) {
                ++need;
                cost += costs.reload;
            } else {
                const uint32_t next = uses.nextUse(v, batchEnd);
                if (next != UINT32_MAX) cost += next - batchEnd < costs.horizon ? costs.lostSoon : costs.lostLater;
            }
        }
        ++w.length;
    }
    w.cost = cost;
    return w;
}

// How the plan trades loads against transfers, chosen on the benchmark's
// meshes (bench/list_cost.cpp: grids, mapped spheres, cylinders and tori,
// subdivided cubes, figures of several parts). A batch loads at most
// `freshCap` new vertices once the buffer is full, so that the rest of the
// buffer keeps what the next faces use: a little less than half the buffer,
// about one row of a strip-ordered surface. The faces are ordered for a FIFO
// cache of `orderCache` entries: the whole buffer on 32 slots, a little more
// than it on 16, where a batch keeps the vertices the next faces use longer
// than a FIFO would. The figures move by a few thousandths from one value to
// the next, not smoothly: measure again before changing them.
struct Tuning {
    unsigned orderCache;
    unsigned freshCap;
};

Tuning tuningFor(unsigned bufferSize) {
    if (bufferSize <= 16) return {bufferSize + bufferSize / 8, bufferSize / 2 - 1};
    return {bufferSize, bufferSize / 2 - 2};
}

void pushTriangles(const uint32_t* faces, std::size_t count, const Buffer& buffer, const BufferRules& rules,
                   bool mirrored, std::vector<GfxCommand>& commands) {
    for (std::size_t f = 0; f < count;) {
        const bool pair = rules.twoTriangles && f + 1 < count;
        GfxCommand c;
        c.op = pair ? GfxOp::triangle2 : GfxOp::triangle1;
        for (unsigned t = 0; t < (pair ? 2u : 1u); ++t, ++f) {
            const uint32_t* face = faces + f * 3;
            const uint32_t drawn[3] = {face[mirrored ? 2 : 0], face[1], face[mirrored ? 0 : 2]};
            for (unsigned k = 0; k < 3; ++k) c.slots[t * 3 + k] = buffer.slotOf[drawn[k]];
        }
        commands.push_back(c);
    }
}

}  // namespace

void planBatchedList(const uint32_t* corners, uint32_t faceCount, uint32_t vertexCount, const BufferRules& rules,
                     bool mirrored, ObjectList& out) {
    out.commands.clear();
    out.entryVertex.clear();
    const unsigned size = rules.bufferSize < 3 ? 3 : rules.bufferSize > kMaxBuffer ? kMaxBuffer : rules.bufferSize;

    const Tuning tuning = tuningFor(size);
    std::vector<uint32_t> ordered;
    orderFaces(corners, faceCount, vertexCount, tuning.orderCache, ordered);
    const uint32_t orderedFaces = uint32_t(ordered.size() / 3);
    if (orderedFaces > 0) {
        VertexUses uses(ordered, vertexCount);
        Buffer buffer(size, vertexCount);
        std::vector<uint32_t> batchMark(vertexCount, 0);
        uint32_t stamp = 0;
        uint32_t needed[kMaxBuffer];
        const unsigned freshCap = tuning.freshCap;
        const WindowCosts costs;

        for (uint32_t begin = 0; begin < orderedFaces;) {
            // The batch: faces in order while their distinct corners fit the buffer.
            ++stamp;
            unsigned neededCount = 0;
            unsigned fresh = 0;
            uint32_t end = begin;
            unsigned freeSlots = 0;
            for (unsigned s = 0; s < size; ++s) {
                const uint32_t v = buffer.slots[s];
                if (v == kEmpty) ++freeSlots;
            }
            const unsigned batchCap = freeSlots > freshCap ? freeSlots : freshCap;
            while (end < orderedFaces) {
                const uint32_t* face = &ordered[std::size_t(end) * 3];
                unsigned added = 0;
                for (unsigned k = 0; k < 3; ++k) {
                    bool seen = batchMark[face[k]] == stamp;
                    for (unsigned j = 0; j < k && !seen; ++j) seen = face[j] == face[k];
                    if (!seen) ++added;
                }
                if (neededCount + added > size) break;
                unsigned addedFresh = 0;
                for (unsigned k = 0; k < 3; ++k) {
                    bool seen = batchMark[face[k]] == stamp || buffer.slotOf[face[k]] != kNotResident;
                    for (unsigned j = 0; j < k && !seen; ++j) seen = face[j] == face[k];
                    if (!seen) ++addedFresh;
                }
                if (end > begin && fresh + addedFresh > batchCap) break;
                for (unsigned k = 0; k < 3; ++k) {
                    const uint32_t v = face[k];
                    if (batchMark[v] == stamp) continue;
                    batchMark[v] = stamp;
                    needed[neededCount++] = v;
                    if (buffer.slotOf[v] == kNotResident) ++fresh;
                }
                ++end;
            }
            // An even batch leaves no face drawn alone when faces come in pairs.
            if (rules.twoTriangles && end < orderedFaces && end - begin > 1 && (end - begin) % 2 == 1) {
                --end;
                ++stamp;
                neededCount = fresh = 0;
                for (uint32_t f = begin; f < end; ++f) {
                    for (unsigned k = 0; k < 3; ++k) {
                        const uint32_t v = ordered[std::size_t(f) * 3 + k];
                        if (batchMark[v] == stamp) continue;
                        batchMark[v] = stamp;
                        needed[neededCount++] = v;
                        if (buffer.slotOf[v] == kNotResident) ++fresh;
                    }
                }
            }

            if (fresh > 0) {
                Window best;
                for (unsigned first = 0; first < size; ++first) {
                    const Window w = windowFrom(first, fresh, buffer, batchMark, stamp, uses, end, costs);
                    if (w.cost < best.cost) best = w;
                }
                // Every window fits: the batch needs at most `size` slots.
                unsigned nextNeeded = 0;
                for (unsigned i = 0; i < best.length; ++i) {
                    const unsigned s = (best.first + i) % size;
                    if (i == 0 || s == 0) {
                        GfxCommand load;
                        load.op = GfxOp::vertexLoad;
                        load.first = uint32_t(out.entryVertex.size());
                        load.slot = uint8_t(s);
                        out.commands.push_back(load);
                    }
                    ++out.commands.back().count;
                    uint32_t v = buffer.slots[s];
                    if (v == kEmpty || batchMark[v] != stamp) {
                        if (v != kEmpty) buffer.slotOf[v] = kNotResident;
                        while (buffer.slotOf[needed[nextNeeded]] != kNotResident) ++nextNeeded;
                        v = needed[nextNeeded];
                        buffer.slots[s] = v;
                        buffer.slotOf[v] = uint8_t(s);
                    }
                    out.entryVertex.push_back(v);
                }
            }
            pushTriangles(&ordered[std::size_t(begin) * 3], end - begin, buffer, rules, mirrored, out.commands);
            begin = end;
        }
    }
    GfxCommand end;
    end.op = GfxOp::end;
    out.commands.push_back(end);
}

}  // namespace vorla
