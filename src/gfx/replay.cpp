/*
 * Runs a display list against a model of the vertex buffer, where each slot holds the index of the
 * array entry last loaded into it. Loads fill slots, and triangles read them back to give entries
 * and, through the list's entry order, source vertices. The first broken rule ends the run with a
 * message in `fault`; what earlier commands produced stays in the result.
 */
#include "gfx/replay.h"

namespace vorla {

namespace {

// Cannot be mistaken for a loaded entry: entries lie below `entryCount`, itself a uint32_t.
constexpr uint32_t kEmpty = UINT32_MAX;
constexpr unsigned kMaxBuffer = kMaxBufferSlots;

std::string at(std::size_t index, const char* what) {
    return "command " + std::to_string(index) + ": " + what;
}

}  // namespace

[[nodiscard]] bool replayList(const ObjectList& list, uint32_t entryCount, uint8_t bufferSize, ReplayResult& out) {
    out.triangles.clear();
    out.entries.clear();
    out.loads = out.verticesMoved = out.triangleCommands = 0;
    out.fault.clear();
    // Must come before any slot is touched: the later checks compare with `bufferSize`, while the
    // slot array has the fixed size kMaxBuffer.
    if (!bufferSizeSupported(bufferSize)) {
        out.fault = "buffer size " + std::to_string(bufferSize) + " is not supported";
        return false;
    }
    const std::vector<uint32_t>& entryVertex = list.entryVertex;
    // An empty entry order means that each entry is its own source vertex. Otherwise the sizes
    // must match, since a triangle indexes the order by entry without a further check.
    if (!entryVertex.empty() && entryVertex.size() != entryCount) {
        out.fault = "the entry order has " + std::to_string(entryVertex.size()) + " entries, the array " +
                    std::to_string(entryCount);
        return false;
    }
    uint32_t slots[kMaxBuffer];  // the entry each slot holds
    for (uint32_t& s : slots) s = kEmpty;

    bool ended = false;
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const GfxCommand& c = list.commands[i];
        if (ended) {
            out.fault = at(i, "follows the end of the list");
            return false;
        }
        switch (c.op) {
            case GfxOp::vertexLoad: {
                if (c.count == 0 || c.count > bufferSize) {
                    out.fault = at(i, "loads ") + std::to_string(c.count) + " entries";
                    return false;
                }
                // With 32 slots, 16 entries from slot 20 would end at 36 and are refused.
                if (unsigned(c.slot) + c.count > bufferSize) {
                    out.fault = at(i, "overflows the buffer");
                    return false;
                }
                // Subtracts instead of adding, so that a large `first` cannot wrap round. With 10
                // entries, a load of 3 from entry 8 fails because only 2 remain.
                if (c.first > entryCount || entryCount - c.first < c.count) {
                    out.fault = at(i, "reads past the vertex array");
                    return false;
                }
                for (unsigned k = 0; k < c.count; ++k) slots[c.slot + k] = c.first + k;
                ++out.loads;
                out.verticesMoved += c.count;
                break;
            }
            case GfxOp::triangle1:
            case GfxOp::triangle2: {
                const unsigned used = c.op == GfxOp::triangle1 ? 3 : 6;
                // Every corner is checked before one is written, so a refused command adds no part
                // of a triangle. The range test stands first because it guards the read of the
                // slot array.
                for (unsigned k = 0; k < used; ++k) {
                    if (c.slots[k] >= bufferSize || slots[c.slots[k]] == kEmpty) {
                        out.fault = at(i, "draws from slot ") + std::to_string(c.slots[k]) + ", never loaded";
                        return false;
                    }
                }
                for (unsigned k = 0; k < used; ++k) {
                    const uint32_t entry = slots[c.slots[k]];
                    out.entries.push_back(entry);
                    out.triangles.push_back(entryVertex.empty() ? entry : entryVertex[entry]);
                }
                ++out.triangleCommands;
                break;
            }
            case GfxOp::end:
                ended = true;
                break;
            default:
                out.fault = at(i, "has an unknown operation");
                return false;
        }
    }
    // Also catches a list without commands.
    if (!ended) {
        out.fault = "the list has no end";
        return false;
    }
    return true;
}

}  // namespace vorla
