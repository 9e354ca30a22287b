#include "gfx/batch.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <vector>

namespace vorla {

namespace {

constexpr uint32_t kEmpty = UINT32_MAX;
constexpr uint8_t kNotResident = 255;
constexpr unsigned kMaxBuffer = kMaxBufferSlots;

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
// it, ascending, so that a resident vertex can be asked whether a later
// face still needs it. The batches begin further on each time, so each
// vertex keeps a cursor at its first use at or after the current batch's
// beginning, which only moves forward.
struct VertexUses {
    std::vector<uint32_t> start;  // vertexCount + 1 offsets into `faces`
    std::vector<uint32_t> faces;
    std::vector<uint32_t> cursor;  // per vertex, an offset into `faces`

    VertexUses(const std::vector<uint32_t>& ordered, uint32_t vertexCount)
        : start(std::size_t(vertexCount) + 1, 0), faces(ordered.size()) {
        for (uint32_t v : ordered) ++start[v + 1];
        for (uint32_t v = 0; v < vertexCount; ++v) start[v + 1] += start[v];
        cursor.assign(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < ordered.size(); ++i) faces[cursor[ordered[i]]++] = uint32_t(i / 3);
        cursor.assign(start.begin(), start.end() - 1);
    }

    // Moves `at`, an offset among `v`'s uses, to its first use at `from` or
    // later (the end of its uses when there is none).
    void advance(uint32_t v, uint32_t& at, uint32_t from) const {
        const uint32_t last = start[v + 1];
        while (at < last && faces[at] < from) ++at;
    }

    // The use `at` points to, or UINT32_MAX past the last one.
    uint32_t useAt(uint32_t v, uint32_t at) const { return at < start[v + 1] ? faces[at] : UINT32_MAX; }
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

// The costs of a plan, in quarter transfers: a vertex moved, a command, a
// resident vertex lost that a face soon after the batch uses (it will be
// moved again, likely by a load of its own), one lost that is used later.
// `horizon` is "soon", in faces.
//
// A command weighs as much as two transfers on either buffer. The figures
// follow the weight smoothly (bench/list_cost.cpp): a heavier command means
// fewer loads and more transfers. On generated meshes a heavier one (three
// transfers on 16 slots, six on 32) costs little, but on scanned and other
// irregular meshes, whose face order leaves more vertices to be moved
// again, it adds a tenth of a transfer for every used vertex to save
// about a hundredth of a command a face.
struct Costs {
    uint32_t transfer = 4, command = 8, lostSoon = 4, lostLater = 1, horizon = 64;
};

// The vertices a batch needs: the first `count` of its list, each marked
// with the batch's stamp and its place in the list.
struct Needed {
    std::vector<uint32_t> stamp;
    std::vector<uint8_t> index;
    uint32_t current = 0;
    uint32_t list[kMaxBuffer];

    explicit Needed(uint32_t vertexCount) : stamp(vertexCount, 0), index(vertexCount, 0) {}
    [[nodiscard]] bool among(uint32_t v, unsigned count) const { return stamp[v] == current && index[v] < count; }
};

// What the batch knows of each slot before it chooses where to end: the
// place in its list of needed vertices of the vertex the slot holds
// (kNotResident for an empty slot or one it does not need), and the first
// face from the batch's beginning that uses that vertex (UINT32_MAX for
// none). A vertex the batch does not need up to one of its ends is used by
// no face before that end either, so that first use is also the first one
// after any end.
struct SlotUses {
    uint8_t neededAt[kMaxBuffer];
    uint32_t nextUse[kMaxBuffer];
};

// What a window pays for each slot it covers, for one way to end the batch
// (after face `batchEnd`, needing the first `neededCount` vertices of its
// list): a slot whose vertex the batch needs is moved again and makes the
// window one slot longer (it is not open to a new vertex); one whose vertex
// a later face uses is lost.
struct SlotPrices {
    unsigned size = 0;
    uint32_t price[kMaxBuffer];
    uint8_t open[kMaxBuffer];  // 1 or 0
};

void priceSlots(unsigned size, const SlotUses& slots, unsigned neededCount, uint32_t batchEnd, const Costs& costs,
                SlotPrices& prices) {
    prices.size = size;
    for (unsigned s = 0; s < size; ++s) {
        const bool open = slots.neededAt[s] >= neededCount;
        const uint32_t next = slots.nextUse[s];
        prices.open[s] = open ? 1 : 0;
        prices.price[s] = !open                            ? costs.transfer
                          : next == UINT32_MAX             ? 0
                          : next - batchEnd < costs.horizon ? costs.lostSoon
                                                            : costs.lostLater;
    }
}

// The cheapest window for `fresh` new vertices (fresh > 0; invalid when
// fewer slots are open): from each first slot, the run up to its fresh-th open slot, and a
// second load when it wraps past the last slot. The first of equal windows
// wins. The run slides: dropping its first slot, it grows to the next open
// one only when the dropped slot was open.
Window bestWindow(unsigned fresh, const SlotPrices& prices, const Costs& costs) {
    const unsigned size = prices.size;
    Window best;
    unsigned last = 0, opens = 0;  // the run is [first, last) over the slots laid out twice
    uint32_t sum = 0;
    for (unsigned first = 0; first < size; ++first) {
        while (opens < fresh && last < first + size) {
            const unsigned s = last < size ? last : last - size;
            sum += prices.price[s];
            opens += prices.open[s];
            ++last;
        }
        if (opens < fresh) return Window{};  // more new vertices than open slots
        const uint32_t cost = sum + (last > size ? costs.command : 0);
        if (cost < best.cost) {
            best.first = first;
            best.length = last - first;
            best.cost = cost;
        }
        sum -= prices.price[first];
        opens -= prices.open[first];
    }
    return best;
}

// A way to end the batch: after `faces` faces, needing the first
// `neededCount` vertices of the list, `fresh` of them not resident.
struct BatchEnd {
    uint32_t faces = 0;
    unsigned neededCount = 0;
    unsigned fresh = 0;
};

void pushTriangles(const uint32_t* faces, std::size_t count, const Buffer& buffer, const BufferRules& rules,
                   bool mirrored, std::vector<GfxCommand>& commands) {
    for (std::size_t f = 0; f < count;) {
        const bool pair = rules.twoTriangles && f + 1 < count;
        GfxCommand& c = commands.emplace_back();  // filled in place (see commandAppended)
        c.op = pair ? GfxOp::triangle2 : GfxOp::triangle1;
        for (unsigned t = 0; t < (pair ? 2u : 1u); ++t, ++f) {
            const uint32_t* face = faces + f * 3;
            const uint32_t drawn[3] = {face[mirrored ? 2 : 0], face[1], face[mirrored ? 0 : 2]};
            for (unsigned k = 0; k < 3; ++k) c.slots[t * 3 + k] = buffer.slotOf[drawn[k]];
        }
    }
}

}  // namespace

[[nodiscard]] bool planBatchedList(const uint32_t* corners, uint32_t faceCount, uint32_t vertexCount, const BufferRules& rules,
                     bool mirrored, ObjectList& out) {
    out.commands.clear();
    out.entryVertex.clear();
    if (!bufferSupported(rules)) return false;
    const unsigned size = rules.bufferSize;

    std::vector<uint32_t> ordered;
    orderFaces(corners, faceCount, vertexCount, size, ordered);
    const uint32_t orderedFaces = uint32_t(ordered.size() / 3);
    if (orderedFaces > 0) {
        const Costs costs;
        VertexUses uses(ordered, vertexCount);
        SlotPrices prices;
        Buffer buffer(size, vertexCount);
        Needed needed(vertexCount);
        std::vector<BatchEnd> ends;

        for (uint32_t begin = 0; begin < orderedFaces;) {
            // The faces from `begin` while their distinct corners fit the
            // buffer; each place where the batch may end: before a face that
            // needs another vertex, and one face earlier (an even batch).
            ++needed.current;
            ends.clear();
            BatchEnd grown;
            uint32_t end = begin;
            auto offer = [&] {
                if (grown.faces > 1 && (ends.empty() || ends.back().faces < grown.faces - 1)) {
                    BatchEnd shorter = grown;
                    --shorter.faces;
                    ends.push_back(shorter);
                }
                if (grown.faces > 0 && (ends.empty() || ends.back().faces < grown.faces)) ends.push_back(grown);
            };
            while (end < orderedFaces) {
                const uint32_t* face = &ordered[std::size_t(end) * 3];
                unsigned added = 0;
                for (unsigned k = 0; k < 3; ++k) {
                    bool seen = needed.among(face[k], grown.neededCount);
                    for (unsigned j = 0; j < k && !seen; ++j) seen = face[j] == face[k];
                    if (!seen) ++added;
                }
                if (grown.neededCount + added > size) break;
                if (added > 0) offer();
                for (unsigned k = 0; k < 3; ++k) {
                    const uint32_t v = face[k];
                    if (needed.among(v, grown.neededCount)) continue;
                    needed.stamp[v] = needed.current;
                    needed.index[v] = uint8_t(grown.neededCount);
                    needed.list[grown.neededCount++] = v;
                    if (buffer.slotOf[v] == kNotResident) ++grown.fresh;
                }
                ++grown.faces;
                ++end;
            }
            offer();

            // The end that costs least per face: its commands, the vertices
            // it moves and those its load takes away from later faces. The
            // last batch draws all the faces left.
            BatchEnd chosen = ends.back();
            Window window;
            SlotUses slotUses;
            for (unsigned s = 0; s < size; ++s) {
                const uint32_t v = buffer.slots[s];
                slotUses.neededAt[s] = kNotResident;
                slotUses.nextUse[s] = UINT32_MAX;
                if (v == kEmpty) continue;
                if (needed.stamp[v] == needed.current) slotUses.neededAt[s] = needed.index[v];
                uses.advance(v, uses.cursor[v], begin);
                slotUses.nextUse[s] = uses.useAt(v, uses.cursor[v]);
            }
            auto priceEnd = [&](const BatchEnd& e) {
                priceSlots(size, slotUses, e.neededCount, begin + e.faces, costs, prices);
                return bestWindow(e.fresh, prices, costs);
            };
            if (end < orderedFaces) {
                // The cheapest per face, of equal ones the longest. An end
                // whose commands and transfers alone already cost more is
                // not given a window; the longest ends, tried first, are
                // mostly the cheapest.
                uint64_t bestCost = 0, bestFaces = 0;
                auto cheaper = [&](uint64_t cost, uint32_t faces) {
                    return bestFaces == 0 || cost * bestFaces < bestCost * faces ||
                           (cost * bestFaces == bestCost * faces && faces > bestFaces);
                };
                for (auto e = ends.rbegin(); e != ends.rend(); ++e) {
                    if (rules.twoTriangles && e->faces % 2 == 1 && e->faces > 1) continue;
                    const uint32_t triangleCommands = rules.twoTriangles ? (e->faces + 1) / 2 : e->faces;
                    uint64_t cost = uint64_t(costs.command) * triangleCommands;
                    Window w;
                    if (e->fresh > 0) {
                        cost += costs.command + uint64_t(costs.transfer) * e->fresh;
                        if (!cheaper(cost, e->faces)) continue;
                        w = priceEnd(*e);
                        cost += w.cost;
                    }
                    if (cheaper(cost, e->faces)) {
                        bestCost = cost;
                        bestFaces = e->faces;
                        chosen = *e;
                        window = w;
                    }
                }
            } else if (chosen.fresh > 0) {
                window = priceEnd(chosen);
            }
            end = begin + chosen.faces;

            if (chosen.fresh > 0) {
                // Every window fits: the batch needs at most `size` slots.
                unsigned nextNeeded = 0;
                for (unsigned i = 0; i < window.length; ++i) {
                    const unsigned s = (window.first + i) % size;
                    if (i == 0 || s == 0) {
                        GfxCommand& load = commandAppended(out);
                        load.op = GfxOp::vertexLoad;
                        load.first = uint32_t(out.entryVertex.size());
                        load.slot = uint8_t(s);
                    }
                    ++out.commands.back().count;
                    uint32_t v = buffer.slots[s];
                    if (v == kEmpty || !needed.among(v, chosen.neededCount)) {
                        if (v != kEmpty) buffer.slotOf[v] = kNotResident;
                        while (buffer.slotOf[needed.list[nextNeeded]] != kNotResident) ++nextNeeded;
                        v = needed.list[nextNeeded];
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
    return true;
}

}  // namespace vorla
