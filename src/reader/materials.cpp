// Material chunks, the material record and the binding of objects to
// materials. A material's name and its texture file meet in record
// materialCount: the name chunk fills the name, the mapping file name chunk
// (reader/mapping_file.cpp) begins the file's part, writes the texel array
// and completes the record. A face material list binds the object registered
// last.
#include <cmath>
#include <cstring>
#include <string>

#include "reader/reader.h"
#include "reader/walker.h"
#include "reader/material_record.h"
#include "reader/colour_chunks.h"

#include "common/names.h"

namespace vorla {

[[nodiscard]] bool readChunkName(ConversionState& st, char* out, std::size_t capacity) {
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

bool readChunkName(ConversionState& st, char* out, std::size_t capacity, std::string& whole) {
    const uint16_t count = static_cast<uint16_t>(static_cast<uint16_t>(st.walk.chunkLength) - 6);
    whole.assign(count, '\0');
    if (!st.streams.input.readExact(whole.data(), count)) {
        reportUnexpectedEnd(st);
        return false;
    }
    whole.resize(std::strlen(whole.c_str()));
    // The field keeps what the shorter read keeps.
    std::memset(out, 0, capacity);
    std::memcpy(out, whole.data(), whole.size() < capacity - 1 ? whole.size() : capacity - 1);
    return true;
}

[[nodiscard]] bool materialTableFull(ConversionState& st) {
    if (st.registry.materialCount < kMaxMaterials) return false;
    fail(st, "\nScene has too many materials (MAX:64)\n");
    return true;
}

namespace {

// A record as its name chunk begins it: mid grey, opaque, not textured.
void beginRecordColours(MaterialRecord& record) {
    record.textured = false;
    record.r = kMidGrey.r;
    record.g = kMidGrey.g;
    record.b = kMidGrey.b;
    record.alpha = 255;
    record.map = kDefaultMap;
}

// A material of alpha 0 (a transparency of 100 %) blends nothing of its
// colour over what lies behind it: the objects it colours are invisible.
void warnIfInvisible(ConversionState& st, const MaterialRecord& record) {
    if (record.alpha != 0) return;
    report(st, LineKind::warning, "\nWarning \"%s\" is fully transparent; what it colours draws nothing\n", record.name);
}

// Registers the record in work, with or without a texture.
void completeRecord(ConversionState& st, const TextureLoad& load, TextureSize pictureSize, bool textured,
                    TextureAlpha alpha, int16_t arrayOf = -1) {
    MaterialRecord& record = st.tables.materials[st.registry.materialCount];
    record.textureArray = static_cast<uint8_t>(arrayOf >= 0 ? arrayOf : st.registry.materialCount);
    record.writtenSize = TextureSize{load.width, load.height};
    record.format = load.format;
    record.textureAlpha = alpha;
    record.pictureSize = pictureSize;
    record.textured = textured;
    st.registry.materialInWork = false;
    ++st.registry.materialCount;
    if (st.profile.invisibleMaterialsWarned()) warnIfInvisible(st, record);
}

}  // namespace

void finishMaterialInWork(ConversionState& st) {
    if (!st.profile.materialState() || !st.registry.materialInWork || st.registry.materialCount >= kMaxMaterials) return;
    completeRecord(st, textureLoad(kDefaultTextureSize), TextureSize{0, 0}, false, TextureAlpha::opaque);
}

void readMaterialEntry(ConversionState& st) {
    finishMaterialInWork(st);
    st.registry.currentMaterial = -1;
    report(st, LineKind::trace, "Defining a Material:\n");
}

void readMaterialName(ConversionState& st) {
    if (st.walk.chunkLength < 6) {
        reportBadChunkLength(st);
        return;
    }
    finishMaterialInWork(st);
    if (materialTableFull(st)) return;
    MaterialRecord& record = st.tables.materials[st.registry.materialCount];
    std::string& whole = st.tables.materialNames[st.registry.materialCount];
    if (!readChunkName(st, record.name, sizeof(MaterialRecord::name), whole)) return;
    makeIdentifier(record.name);
    for (char& c : whole) c = identifierByte(c);
    beginRecordColours(record);
    st.registry.materialInWork = true;
    st.registry.currentMaterial = static_cast<int16_t>(st.registry.materialCount);
    report(st, LineKind::trace, "Name:%s\n", record.name);
}

namespace {

// A colour or transparency chunk's body as read with -g; a larger body holds
// no colour worth reading and is skipped.
constexpr int32_t kMaxColourBody = 256;

enum class BodyRead : uint8_t {
    read,     // the body is in `body`, `size` bytes
    skipped,  // not `wanted` (the profile's choice), no material entry being read, or a body too large
    failed,   // the input ended (reported; the conversion failed)
};

struct MaterialBody {
    BodyRead result;
    std::size_t size;
    [[nodiscard]] bool read() const { return result == BodyRead::read; }
};

// Reads the body of the chunk the input stands in into `body`, or skips it.
MaterialBody readMaterialBody(ConversionState& st, uint8_t (&body)[kMaxColourBody], bool wanted) {
    // A length field below 6 is skipped (and reported) before the body's
    // size is worked out from it.
    if (!wanted || st.walk.chunkLength < 6 || st.walk.chunkLength - 6 > kMaxColourBody ||
        st.registry.currentMaterial < 0 || st.registry.currentMaterial >= kMaxMaterials) {
        skipChunkBody(st);
        return {st.walk.failed ? BodyRead::failed : BodyRead::skipped, 0};
    }
    const std::size_t size = static_cast<std::size_t>(st.walk.chunkLength - 6);
    if (!st.streams.input.readExact(body, size)) {
        reportUnexpectedEnd(st);
        return {BodyRead::failed, 0};
    }
    return {BodyRead::read, size};
}

}  // namespace

void readDiffuseColour(ConversionState& st) {
    uint8_t body[kMaxColourBody];
    const MaterialBody read = readMaterialBody(st, body, st.profile.coloursRead());
    if (!read.read()) return;
    const ColourRgb colour = diffuseColour(body, read.size);
    MaterialRecord& record = st.tables.materials[st.registry.currentMaterial];
    record.r = colour.r;
    record.g = colour.g;
    record.b = colour.b;
}

void readTransparency(ConversionState& st) {
    uint8_t body[kMaxColourBody];
    const MaterialBody read = readMaterialBody(st, body, st.profile.coloursRead());
    if (!read.read()) return;
    MaterialRecord& record = st.tables.materials[st.registry.currentMaterial];
    const uint8_t before = record.alpha;
    record.alpha = transparencyAlpha(body, read.size);
    // A record completed already (its texture file came first) was checked
    // with the alpha it had then.
    if (st.profile.invisibleMaterialsWarned() && st.registry.currentMaterial < st.registry.materialCount && before != 0) {
        warnIfInvisible(st, record);
    }
}

void readMapTiling(ConversionState& st) {
    uint8_t body[kMaxColourBody];
    const MaterialBody read = readMaterialBody(st, body, st.profile.mapParameters());
    // The word is the body's first two bytes; a shorter body sets nothing.
    if (!read.read() || read.size < 2) return;
    st.tables.materials[st.registry.currentMaterial].map.tiling = loadU16(body);
}

namespace {

// A scale or offset chunk: a float, the body's first four bytes; a shorter
// body, or a value that is not finite, sets nothing.
void readMapValue(ConversionState& st, float MapParameters::*field) {
    uint8_t body[kMaxColourBody];
    const MaterialBody read = readMaterialBody(st, body, st.profile.mapParameters());
    if (!read.read() || read.size < 4) return;
    const float value = loadF32(body);
    if (std::isfinite(value)) st.tables.materials[st.registry.currentMaterial].map.*field = value;
}

}  // namespace

void readMapUScale(ConversionState& st) { readMapValue(st, &MapParameters::uScale); }
void readMapVScale(ConversionState& st) { readMapValue(st, &MapParameters::vScale); }
void readMapUOffset(ConversionState& st) { readMapValue(st, &MapParameters::uOffset); }
void readMapVOffset(ConversionState& st) { readMapValue(st, &MapParameters::vOffset); }

namespace {

struct NameContext {
    const ConversionState* st;
};

// `name`, for a textured record, gives an identifier that a complete
// record's name or texture gives already.
[[nodiscard]] bool nameTaken(const ConversionState& st, const char* name) {
    if (findMaterial(st, name) != kNoMaterial) return true;
    const int complete = st.registry.materialCount < kMaxMaterials ? st.registry.materialCount : kMaxMaterials;
    for (int i = 0; i < complete; ++i) {
        const MaterialRecord& other = st.tables.materials[i];
        if (other.textured && textureIdentifiersMeet(name, other.name, st.profile.textureAligners())) return true;
    }
    return false;
}

[[nodiscard]] bool nameOfCompleteRecord(const char* candidate, const void* context) {
    return nameTaken(*static_cast<const NameContext*>(context)->st, candidate);
}

// A texel array name must not repeat, nor meet another texture's aligner
// list: a record named like a complete one is renamed to the first free
// "<name>_<k>".
void makeNameUnique(ConversionState& st, MaterialRecord& record) {
    if (!nameTaken(st, record.name)) return;
    char unique[sizeof record.name];
    const NameContext context{&st};
    makeUniqueName(record.name, sizeof record.name - 1, nameOfCompleteRecord, &context, unique);
    report(st, LineKind::warning, "\nWarning \"%s\" is a duplicate name, written as \"%s\"\n", record.name, unique);
    std::memcpy(record.name, unique, sizeof record.name);
}

}  // namespace

MaterialRecord* beginMaterialFile(ConversionState& st, std::string& wholeFileName) {
    if (st.walk.chunkLength < 6) {
        reportBadChunkLength(st);
        return nullptr;
    }
    if (materialTableFull(st)) return nullptr;
    MaterialRecord& record = st.tables.materials[st.registry.materialCount];
    // A file name without a name chunk before it begins the record itself.
    if (!st.registry.materialInWork) {
        beginRecordColours(record);
        st.registry.currentMaterial = static_cast<int16_t>(st.registry.materialCount);
    }
    if (!readChunkName(st, record.fileName, sizeof record.fileName, wholeFileName)) return nullptr;
    report(st, LineKind::trace, "Filename:%s\n", record.fileName);
    makeNameUnique(st, record);
    for (std::size_t i = 0; i < kUpperCasedFileNameBytes; ++i) {
        char& c = record.fileName[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return &record;
}

void completeMaterial(ConversionState& st, const TextureLoad& load, TextureSize pictureSize, TextureAlpha alpha,
                      int16_t arrayOf) {
    completeRecord(st, load, pictureSize, true, alpha, arrayOf);
}

TextureSize lastPictureSize(const ConversionState& st) {
    const int complete = st.registry.materialCount < kMaxMaterials ? st.registry.materialCount : kMaxMaterials;
    for (int i = complete; i-- > 0;) {
        if (st.tables.materials[i].textured) return st.tables.materials[i].pictureSize;
    }
    return TextureSize{0, 0};
}

void enterTextureMap(ConversionState&) {}

void readFaceMaterials(ConversionState& st) {
    // The console shows at most 64 bytes of the name; the binding takes it
    // whole.
    char name[kFaceMaterialNameMax + 1] = {};
    std::string whole;
    for (;;) {
        const int c = st.streams.input.readByte();
        if (c < 0) {
            reportUnexpectedEnd(st);
            return;
        }
        if (c == 0) break;
        const char b = identifierByte(static_cast<char>(c));
        if (whole.size() < kFaceMaterialNameMax) name[whole.size()] = b;
        whole.push_back(b);
    }
    report(st, LineKind::trace, "Applying \"%s\" to:\n", name);
    uint16_t count = 0;
    if (!st.streams.input.readU16(count)) {
        reportUnexpectedEnd(st);
        return;
    }
    report(st, LineKind::trace, st.profile.unsignedCounts() ? "%u Faces" : "%d Faces", static_cast<unsigned>(count));
    if (!st.streams.input.skip(2 * static_cast<int64_t>(count))) {
        reportUnexpectedEnd(st);
        return;
    }
    finishMaterialInWork(st);
    const uint8_t found = boundMaterial(st, whole);
    // The face list registered last is the one these faces belong to.
    if (!st.registry.objects.empty()) st.registry.objects.back().material = found;
    if (found == kNoMaterial) {
        report(st, LineKind::trace, "Couldn't Find Material.");
    } else if (!st.tables.materials[found].textured) {
        report(st, LineKind::trace, "Colour material.");
    }
    report(st, LineKind::trace, "\n");
}

uint8_t boundMaterial(const ConversionState& st, const std::string& wholeName) {
    const int complete = st.registry.materialCount < kMaxMaterials ? st.registry.materialCount : kMaxMaterials;
    for (int i = 0; i < complete && static_cast<std::size_t>(i) < st.tables.materialNames.size(); ++i) {
        if (st.tables.materialNames[static_cast<std::size_t>(i)] == wholeName) return static_cast<uint8_t>(i);
    }
    return kNoMaterial;
}

[[nodiscard]] bool sameName32(const char* a, const char* b) {
    for (int i = 0; i < 32; ++i) {
        if (a[i] != b[i]) return false;
        if (a[i] == '\0') return true;
    }
    return false;
}

uint8_t findMaterial(const ConversionState& st, const char* name) {
    const int complete = st.registry.materialCount < kMaxMaterials ? st.registry.materialCount : kMaxMaterials;
    for (int i = 0; i < complete; ++i) {
        if (sameName32(name, st.tables.materials[i].name)) return static_cast<uint8_t>(i);
    }
    return kNoMaterial;
}

}  // namespace vorla
