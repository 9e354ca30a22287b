// Material chunks and the binding of objects to materials. A material's name
// and its texture file meet in record materialCount: the name chunk fills the
// name, the mapping file name chunk (texture_array.cpp) adds the file and
// completes the record. A face material list binds the object registered last.
#include <cstring>

#include "common/names.h"
#include "reader/reader.h"
#include "reader/walker.h"
#include "reader/material_names.h"

namespace vorla {

bool readChunkName(ConversionState& st, char* out, std::size_t capacity) {
    // The data length counts on the low 16 bits of the length field.
    const uint16_t count = static_cast<uint16_t>(static_cast<uint16_t>(st.walk.chunkLength) - 6);
    const std::size_t keep = count < capacity - 1 ? count : capacity - 1;
    std::memset(out, 0, capacity);
    if (!st.streams.input.readExact(out, keep) || !st.streams.input.skip(static_cast<int64_t>(count) - static_cast<int64_t>(keep))) {
        reportUnexpectedEnd(st);
        return false;
    }
    // Nothing behind the name's own terminator counts.
    const std::size_t end = std::strlen(out);
    std::memset(out + end, 0, capacity - end);
    return true;
}

bool materialTableFull(ConversionState& st) {
    if (st.registry.materialCount < kMaxMaterials) return false;
    st.streams.console->str("\nScene has too many materials (MAX:64)\n");
    st.walk.errorFlag = 1;
    return true;
}

void readMaterialEntry(ConversionState& st) { st.streams.console->str("Defining a Material:\n"); }

void readMaterialName(ConversionState& st) {
    if (st.walk.chunkLength < 6) {
        reportBadChunkLength(st);
        return;
    }
    if (materialTableFull(st)) return;
    char* name = st.tables.materialTable[st.registry.materialCount].name;
    if (!readChunkName(st, name, sizeof(MaterialRecord::name))) return;
    makeIdentifier(name);
    st.streams.console->printf("Name:%s\n", name);
}

void enterTextureMap(ConversionState&) {}

void readFaceMaterials(ConversionState& st) {
    // At most 64 bytes of the name are kept; the rest up to its NUL is read over.
    char name[kFaceMaterialNameMax + 1] = {};
    std::size_t length = 0;
    for (;;) {
        const int c = st.streams.input.readByte();
        if (c < 0) {
            reportUnexpectedEnd(st);
            return;
        }
        if (c == 0) break;
        if (length < kFaceMaterialNameMax) name[length++] = identifierByte(static_cast<char>(c));
    }
    st.streams.console->printf("Applying \"%s\" to:\n", name);
    uint16_t count = 0;
    if (!st.streams.input.readU16(count)) {
        reportUnexpectedEnd(st);
        return;
    }
    st.streams.console->printf("%d Faces", count);
    if (!st.streams.input.skip(2 * static_cast<int64_t>(count))) {
        reportUnexpectedEnd(st);
        return;
    }
    const uint8_t found = findMaterial(st, name);
    if (st.registry.objectCount > 0 && st.registry.objectCount <= kMaxObjects) st.tables.objectMaterial[st.registry.objectCount - 1] = found;
    if (found == kNoMaterial) st.streams.console->str("Couldn't Find Material.");
    st.streams.console->put('\n');
}

bool sameName32(const char* a, const char* b) {
    for (int i = 0; i < 32; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == '\0') return true;
    }
    return false;
}

uint8_t findMaterial(const ConversionState& st, const char* name) {
    const int complete = st.registry.materialCount < kMaxMaterials ? st.registry.materialCount : kMaxMaterials;
    for (int i = 0; i < complete; ++i) {
        if (sameName32(name, st.tables.materialTable[i].name)) return static_cast<uint8_t>(i);
    }
    return kNoMaterial;
}

}  // namespace vorla
