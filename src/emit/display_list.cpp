// The text of an object's display list; which vertices are loaded into which
// slots is decided in gfx/ (cached_list, object_plan).
#include <cstring>

#include "emit/emit.h"

namespace vorla {

namespace {

// "gsSPVertex(&Vtx_" with the prefix, the object name and "[": the same for
// every load of one list, so it is put together once.
struct LoadHead {
    char text[16 + (kPrefixMax + 1) + (64 + 1) + 1];
    std::size_t length = 0;

    LoadHead(const char* prefix, const char* objectName) {
        append("gsSPVertex(&Vtx_");
        append(prefix);
        append(objectName);
        append("[");
    }
    void append(const char* s) {
        std::size_t n = std::strlen(s);
        if (n > sizeof text - 1 - length) n = sizeof text - 1 - length;
        std::memcpy(text + length, s, n);
        length += n;
    }
};

// A slot number, 0 to 31 (the largest buffer has 32 slots): one or two digits.
char* putSlot(char* p, unsigned slot) {
    if (slot >= 10) {
        const unsigned tens = slot / 10;
        *p++ = static_cast<char>('0' + tens);
        slot -= 10 * tens;
    }
    *p++ = static_cast<char>('0' + slot);
    return p;
}

void writeVertexLoad(TextWriter& out, const LoadHead& head, const GfxCommand& load) {
    // Formatted in place: the head, an entry of at most ten digits, a count
    // of at most six characters, a slot and the punctuation.
    char* const line = out.reserve(sizeof head.text + 28);
    char* p = line;
    std::memcpy(p, head.text, head.length);
    p += head.length;
    // A batched array can pass entry 32,767; the default one never does.
    p += load.first <= 32767 ? formatInt16(static_cast<int16_t>(load.first), p) : formatSigned(load.first, p);
    *p++ = ']';
    *p++ = ',';
    p += formatInt16(load.count, p);
    *p++ = ',';
    p = putSlot(p, load.slot);
    std::memcpy(p, "),\n", 3);
    out.commit(static_cast<std::size_t>(p + 3 - line));
}

// "a,b,c,0": one triangle's slots and its flag.
char* putTriangle(char* p, const uint8_t* slots) {
    p = putSlot(p, slots[0]);
    *p++ = ',';
    p = putSlot(p, slots[1]);
    *p++ = ',';
    p = putSlot(p, slots[2]);
    std::memcpy(p, ",0", 2);
    return p + 2;
}

}  // namespace

void writeObjectList(TextWriter& out, const char* prefix, const char* objectName, const ObjectList& list) {
    out.str("Gfx Vtx_");
    out.str(prefix);
    out.str(objectName);
    out.str("_dl[] = {\n");
    const LoadHead head(prefix, objectName);
    for (const GfxCommand& command : list.commands) {
        switch (command.op) {
        case GfxOp::vertexLoad:
            writeVertexLoad(out, head, command);
            break;
        case GfxOp::triangle1: {
            char* const line = out.reserve(32);  // "gsSP1Triangle(15,15,15,0),\n"
            std::memcpy(line, "gsSP1Triangle(", 14);
            char* p = putTriangle(line + 14, command.slots);
            std::memcpy(p, "),\n", 3);
            out.commit(static_cast<std::size_t>(p + 3 - line));
            break;
        }
        case GfxOp::triangle2: {
            char* const line = out.reserve(48);  // "gsSP2Triangles(15,15,15,0,15,15,15,0),\n"
            std::memcpy(line, "gsSP2Triangles(", 15);
            char* p = putTriangle(line + 15, command.slots);
            *p++ = ',';
            p = putTriangle(p, command.slots + 3);
            std::memcpy(p, "),\n", 3);
            out.commit(static_cast<std::size_t>(p + 3 - line));
            break;
        }
        case GfxOp::end:
            out.str("gsSPEndDisplayList(),\n");
            break;
        }
    }
    out.str("};\n\n");
}

void emitObjectList(CFileWriter& file, const char* objectName, const ObjectList& list) {
    writeObjectList(file.output(), file.prefix(), objectName, list);
    file.declareArray("Gfx", "Vtx_", objectName, "_dl");
}

void emitObjectPosition(CFileWriter& file, const char* objectName, int16_t x, int16_t y, int16_t z) {
    TextWriter& out = file.output();
    out.str("short Pos_");
    out.str(file.prefix());
    out.str(objectName);
    out.printf("[3] = {%d, %d, %d};\n\n", x, y, z);
    file.declarePosition(objectName);
}

}  // namespace vorla
