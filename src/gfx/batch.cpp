#include "gfx/batch.h"

#include <meshoptimizer.h>

#include <vector>

namespace vorla {

namespace {

constexpr uint32_t kEmpty = UINT32_MAX;
constexpr uint8_t kNotResident = 255;
constexpr unsigned kMaxBuffer = 32;

// The faces whose corners are all inside the vertex table, as an index list
// (three a face) in an order that reuses recently loaded vertices: the
// buffer is a cache the planner fills itself, and meshoptimizer's ordering
// for a FIFO cache of the buffer's size fits it.
void orderFaces(const uint32_t* corners, uint32_t faceCount, uint32_t vertexCount, unsigned bufferSize,
                std::vector<uint32_t>& ordered) {
    std::vector<uint32_t> valid;
    valid.reserve(std::size_t(faceCount) * 3);
    for (uint32_t f = 0; f < faceCount; ++f) {
        const uint32_t* c = corners + std::size_t(f) * 3;
        if (c[0] < vertexCount && c[1] < vertexCount && c[2] < vertexCount) valid.insert(valid.end(), c, c + 3);
    }
    ordered.resize(valid.size());
    if (valid.empty()) return;
    meshopt_optimizeVertexCacheFifo(ordered.data(), valid.data(), valid.size(), vertexCount, bufferSize);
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

    // Whether a face at position `from` or later uses `v`.
    bool usedFrom(uint32_t v, uint32_t from) {
        uint32_t& c = cursor[v];
        while (c < start[v + 1] && faces[c] < from) ++c;
        return c < start[v + 1];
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

// The run of slots a batch loads: `length` slots from `first`, holding the
// batch's new vertices and the needed vertices that sat in the run (loaded
// again where they were).
struct Window {
    unsigned first = 0;
    unsigned length = 0;
    unsigned cost = UINT32_MAX;
};

// The run from `first` that fits `fresh` new vertices: it grows over every
// slot it covers whose vertex the batch needs. Its cost counts the vertices
// moved again now and the resident vertices that later faces still use and
// lose. Invalid (cost UINT32_MAX) when it would run past the buffer.
Window windowFrom(unsigned first, unsigned fresh, const Buffer& buffer, const std::vector<uint32_t>& batchMark,
                  uint32_t stamp, VertexUses& uses, uint32_t batchEnd) {
    Window w;
    w.first = first;
    unsigned need = fresh;
    unsigned cost = 0;
    while (w.length < need) {
        const unsigned s = first + w.length;
        if (s >= buffer.size) return Window{};
        const uint32_t v = buffer.slots[s];
        if (v != kEmpty) {
            if (batchMark[v] == stamp) {
                ++need;
                ++cost;
            } else if (uses.usedFrom(v, batchEnd)) {
                ++cost;
            }
        }
        ++w.length;
    }
    w.cost = cost;
    return w;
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

    std::vector<uint32_t> ordered;
    orderFaces(corners, faceCount, vertexCount, size, ordered);
    const uint32_t orderedFaces = uint32_t(ordered.size() / 3);
    if (orderedFaces > 0) {
        VertexUses uses(ordered, vertexCount);
        Buffer buffer(size, vertexCount);
        std::vector<uint32_t> batchMark(vertexCount, 0);
        uint32_t stamp = 0;
        uint32_t needed[kMaxBuffer];

        for (uint32_t begin = 0; begin < orderedFaces;) {
            // The batch: faces in order while their distinct corners fit the buffer.
            ++stamp;
            unsigned neededCount = 0;
            unsigned fresh = 0;
            uint32_t end = begin;
            while (end < orderedFaces) {
                const uint32_t* face = &ordered[std::size_t(end) * 3];
                unsigned added = 0;
                for (unsigned k = 0; k < 3; ++k) {
                    bool seen = batchMark[face[k]] == stamp;
                    for (unsigned j = 0; j < k && !seen; ++j) seen = face[j] == face[k];
                    if (!seen) ++added;
                }
                if (neededCount + added > size) break;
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
                for (unsigned first = 0; first + fresh <= size; ++first) {
                    const Window w = windowFrom(first, fresh, buffer, batchMark, stamp, uses, end);
                    if (w.cost < best.cost) best = w;
                }
                // A window from slot 0 always fits: the batch needs at most `size` slots.
                GfxCommand load;
                load.op = GfxOp::vertexLoad;
                load.first = uint32_t(out.entryVertex.size());
                load.count = uint8_t(best.length);
                load.slot = uint8_t(best.first);
                unsigned nextNeeded = 0;
                for (unsigned s = best.first; s < best.first + best.length; ++s) {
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
                out.commands.push_back(load);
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
