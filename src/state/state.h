// The one record that a conversion run works on. Every handler of the chunk
// walk reads and writes its fields directly; nothing else carries state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/mesh_types.h"
#include "common/writer.h"
#include "gfx/commands.h"
#include "gfx/lighting.h"
#include "gfx/scene_record.h"
#include "gfx/smoothing.h"
#include "gfx/texture_format.h"
#include "gfx/vertex_split.h"
#include "gfx/object_plan.h"
#include "gfx/texture_load.h"
#include "gfx/vertex_entry.h"
#include "gfx/written_texture.h"
#include "common/input.h"
#include "keyframe/scene_poses.h"
#include "output/file_identity.h"
#include "output/scene_stamp.h"
#include "state/output_profile.h"
#include "state/registered_object.h"

namespace vorla {

// A material: filled by its name chunk and completed by its mapping file
// name chunk (reader/materials.cpp owns every field).
struct MaterialRecord {
    char name[32];      // as an identifier, unique among the complete records
    char fileName[32];  // its first 16 bytes upper-cased once the record is complete
    TextureSize writtenSize;  // the size its texel array is loaded at
    TextureFormat format;     // its texels' format (16-bit RGBA without -g)
    TextureAlpha textureAlpha;  // what its texels' alpha asks of the render mode
    TextureSize pictureSize;  // the size its "Dim:" line showed
    // Only -g completes a record without a texture and reads the colours:
    // its diffuse colour (mid grey without a colour chunk) and its opacity
    // (255 without a transparency chunk).
    bool textured;
    // The record whose texel array the scene list loads for it: its own,
    // or with -g an earlier record's that holds the same picture.
    uint8_t textureArray;
    uint8_t r, g, b, alpha;
    // Only -g reads the texture map's tiling flags, scale and offset.
    MapParameters map;
};

// Capacities of the working tables (kMaxVertices and kMaxBatchedEntries,
// the per-object tables without and with -g, are in state/output_profile.h).
constexpr int kMaxFaces = 1024;
constexpr int kMaxMapCoords = 1024;
// The registered objects, and the bytes their names take with a terminator
// each.
constexpr int kMaxObjects = 256;
constexpr int kObjectNameBytes = 8192;
constexpr int kScratchBytes = 8192;
constexpr int kMaxWaypoints = 512;
constexpr int kMaxMaterials = 64;

// Bits of Options::flags: which of -c, -sx, -sy, -sz were
// given (-s sets all three scale bits).
constexpr uint8_t kOptionCentre = 0x01;
constexpr uint8_t kOptionScaleX = 0x02;
constexpr uint8_t kOptionScaleY = 0x04;
constexpr uint8_t kOptionScaleZ = 0x08;
constexpr uint8_t kOptionScaleAny = kOptionScaleX | kOptionScaleY | kOptionScaleZ;
// Bits of CurrentObject::flags: what the current object block has
// read so far; the other bits are left as they are.
constexpr uint8_t kObjectVerticesRead = 0x01;
constexpr uint8_t kObjectMappingRead = 0x02;

// How the working tables are obtained; a test can make requests fail.
// obtain returns `bytes` zeroed bytes, or null.
struct TableAllocator {
    void* (*obtain)(std::size_t bytes);
    void (*release)(void* block);
};
extern const TableAllocator kHeapAllocator;

// What -l asks of the scene's lights.
enum class LightingMode : uint8_t {
    none,         // the game sets the lights (without -l)
    directional,  // -l: the scene list sets them (gsSPSetLights<n>)
    baked,        // -l:bake: they are baked into the vertex colours
};

// What the command line asked for.
struct Options {
    // The files the run reads and writes, each kept once as its argument
    // gave it; null (empty for the picture) when not given. The settings
    // echo and the generated names are derived from them where they are
    // used (cli/run.h echoedName, common/names.h makeOutputBaseName).
    // The scene and the C file: the first and the last argument that is
    // not an option.
    const char* sourcePath = nullptr;
    const char* destinationPath = nullptr;
    // The file names between the first and the last, which name nothing
    // the run reads or writes; each is warned of.
    std::vector<const char*> ignoredPaths;
    // -d:FILE, the declarations header.
    const char* headerPath = nullptr;
    // -M:FILE, the make rule naming the scene and its textures.
    const char* depfilePath = nullptr;
    // -v:FILE[,WxH], the picture of the converted scene: the file without
    // its size, and the picture's size.
    std::string previewPath;
    int previewWidth = 0, previewHeight = 0;

    bool prefixGiven = false;
    char prefix[33] = {};
    uint8_t flags = 0;  // kOption... bits
    float scaleX = 1.0f, scaleY = 1.0f, scaleZ = 1.0f;
    bool swapAxes = false;
    // The scales and the swap together mirror the mesh (their determinant
    // is negative): its triangles are drawn c, b, a and its corner vectors
    // negated. Decided once, after the command line is read.
    bool mirrored = false;
    bool convertModernTextures = false;  // -t
    // -b: a texture that cannot be found or read gets the blank texture and
    // a warning, and the run goes on.
    bool goOnPastTextures = false;
    bool quiet = false;                   // -q: only warnings and errors on the console
    // -g:NAME is kept as the profile derived from it (ConversionState::profile).
    // -f:NAME (only with -g): every texture in one texel format; without it,
    // or with -f:auto, each picture's own (texture/format_choice.h).
    // formatOption is the argument as given, for its message.
    // -k[:N]: the keyframer read and each node's object drawn through its
    // matrix, posed at frame N (without N the segment's first). keyframeOption
    // is the argument as given, for its message.
    bool keyframes = false;
    bool keyframeFrameGiven = false;
    uint32_t keyframeFrame = 0;
    const char* keyframeOption = nullptr;
    bool formatForced = false;
    TextureFormat forcedFormat = TextureFormat::rgba16;
    const char* formatOption = nullptr;
    // -l (only with -g): the scene's own lights set by the scene list, or
    // with -l:bake baked into the vertex colours. lightingOption is the
    // argument as given, for its message.
    LightingMode lighting = LightingMode::none;
    const char* lightingOption = nullptr;
};

class CFileWriter;  // emit/c_file.h

struct Streams {
    InputFile input;
    // The scene's size and time when the walk's input was opened; a stamp
    // never taken (a scene in memory) is never found changed.
    SceneStamp sceneStamp;
    // The texture image being converted; held here rather than on a reader's
    // stack so that its buffer counts in every run's memory alike.
    InputFile image;
    // Every texture file the run opened, under its upper-cased name: the
    // destination must not replace one of them.
    FileIdentitySet textureFiles;
    // The names the run opened its textures under, each once, in the order
    // they were first opened: the make rule of -M names them. With -g a file
    // is named once, under its first name, whatever other names reach it;
    // texturePathFiles holds the file of each name (when it could be told).
    std::vector<std::string> texturePaths;
    std::vector<FileIdentity> texturePathFiles;
    TextWriter output;
    // Written through report() only.
    Console* console = nullptr;
    // Receives a declaration of every array and function the C file
    // defines, when a declarations header is written (-d); else null.
    TextWriter* declarations = nullptr;
    // The C file the stages write into, made by the run once the output and
    // the declarations are open (null outside of a conversion).
    CFileWriter* file = nullptr;
};

// Where the chunk walk stands.
struct DispatchEntry;  // reader/walker.h
struct StageHooks;     // reader/walker.h

struct WalkState {
    // The walk's table of chunks (set by the walk; null outside of one).
    const DispatchEntry* table = nullptr;
    std::size_t tableEntries = 0;
    // Where the walk hands what it read (set by the walk, or by a caller of
    // a handler alone; null: nowhere).
    const StageHooks* hooks = nullptr;
    int32_t chunkLength = 0;  // length field of the chunk being handled
    // The byte the main chunk at the start of the file says it ends at: a
    // walk that finds the input ending before it read a scene cut short.
    uint32_t mainChunkEnd = 0;
    // The conversion failed (fail()): the walk stops and only the C text
    // written until then is kept.
    bool failed = false;
    bool walkEnded = false;  // the scene list has been written; nothing more is read
};

// The object block being read.
struct CurrentObject {
    char name[kObjectNameMax + 1] = {};
    uint8_t flags = 0;  // kObject... bits
    uint16_t vertexCount = 0;
    uint16_t faceCount = 0;
    int16_t waypoint = -1;  // waypoints entry stored by this object block
    // The first registered object of this block (the count of registered
    // objects when it began): each face list registers one more.
    uint16_t firstRegistration = 0;
    // The object's display list, its vectors kept from object to object so
    // that a warm run allocates nothing per object.
    ObjectList list;
    std::vector<uint32_t> corners;  // the batched plan's working copy of the faces
    // Without -g, the faces the default list draws: those whose corners lie
    // in the object's vertex list.
    std::vector<Face> drawnFaces;
    // With -g, the mapping coordinates as the bound texture map places them,
    // moved by whole periods into the console's range.
    std::vector<MapCoord> mappedUvs;
    std::vector<VertexEntry> entries;  // the vertex array's entries, as written
    // With -g: the face list's smoothing masks (one a face; empty without a
    // complete 0x4150 chunk), each corner's normal, the vertices split by
    // normal, and the working space of the smoothing.
    std::vector<uint32_t> smoothingMasks;
    std::vector<Normal> cornerNormals;
    SplitVertices split;
    SmoothingWork smoothing;
    // The centre that -c subtracted from the vertex list, moved by the scale
    // and the swap as the vertices were; (0, 0, 0) when nothing was subtracted.
    Vec3f centre{0.0f, 0.0f, 0.0f};
};

// What the scene has registered so far.
struct Registries {
    // Every object a face list registered, in file order; at most
    // kMaxObjects, whose names take at most kObjectNameBytes.
    std::vector<RegisteredObject> objects;
    uint16_t objectNameBytes = 0;
    uint16_t materialCount = 0;
    // A material name has been read into record materialCount and the record
    // is not complete yet.
    bool materialInWork = false;
    // The record of the material entry being read (-1 outside of one): its
    // colour chunks go there.
    int16_t currentMaterial = -1;
    // The waypoint positions stored in the waypoints table, one per vertex
    // list of a '#' object.
    uint16_t storedWaypoints = 0;
    // The waypoint type names listed in scratch by the waypoint section.
    uint16_t waypointNameCount = 0;
};

// The seven working tables, obtained together at the start of a conversion
// and released together (TableHolder).
struct Tables {
    Vec3f* vertices = nullptr;
    Face* faces = nullptr;
    MapCoord* uvs = nullptr;
    // Scratch space: the waypoint section's list of declared type names
    // once the walk is over.
    uint8_t* scratch = nullptr;
    Vec3f* waypoints = nullptr;
    Normal* normals = nullptr;
    MaterialRecord* materials = nullptr;
    // Each record's name whole, as long as its chunk holds it, in identifier
    // bytes: the face material lists bind by it (the record's own name is
    // the identifier, cut to 31 characters).
    std::vector<std::string> materialNames;
    // Entries of each of vertices, faces, uvs and normals: the profile's
    // tableEntries.
    uint32_t capacity = kMaxVertices;
    // Which allocator obtained the tables, and how many of its requests
    // failed.
    TableAllocator allocator = kHeapAllocator;
    int failedRequests = 0;
};

// A texel array written with -g from a decoded picture: the file it was
// decoded from, the record that carries its identifier, and its texels.
struct WrittenPicture {
    FileIdentity file;
    uint16_t material = 0;
    WrittenTexture texture;
};

// What the texture handler keeps from one material to the next.
struct TextureWork {
    // The console has said that -t reads a picture refused without it.
    bool decoderHintGiven = false;
    // With -g, every texel array written from a decoded picture, in the
    // order written: a later material whose file and texels are one of
    // these loads that array instead of writing its own.
    std::vector<WrittenPicture> writtenPictures;
};

// The scene's lights with -l, read before the walk (convert/scene_lights.h).
struct SceneLights {
    // -l was given with -g and the scene has lights to set: the scene list
    // sets them, or (baked) the vertex arrays carry their colours.
    bool active = false;
    // In the frame the vertex arrays are written in.
    SceneLighting lighting;
    // With -l:bake, `lighting` made ready for baking (it refers to it).
    BakeLights bake;
    // The box around every vertex entry written, where the scene draws it
    // (with -c each object's centre added back).
    DrawnBox drawn;
};

// True totals over the run.
struct Statistics {
    uint32_t badMapCount = 0;
    uint32_t totalMapCount = 0;
    uint32_t badVertexCount = 0;
    ListCost gfx;  // the batched lists written (-g)
};

// With -b: what the keyframer needs of the objects as they are read, and
// the poses planned from it at the keyframer chunk.
struct KeyframeWork {
    // The current object block's local axes (0x4160), once read.
    bool blockHasAxes = false;
    float blockAxes[12] = {};
    // Per registered object, in registration order.
    std::vector<MeshPlacement> objects;
    bool planned = false;  // the keyframer was read and `poses` holds its plan
    ScenePoses poses;
    // The identifiers written: Mtx_, Anim_ and Pose_ with the prefix and the
    // output name (empty until the arrays are written).
    std::string matrixName, animationName, poseName;
};

struct ConversionState {
    // A state of its own for each conversion, for the profile made once from
    // -g:NAME (the default lists' without one, as a handler test has it).
    explicit ConversionState(const OutputProfile& outputProfile = OutputProfile{}) : profile(outputProfile) {}

    Options options;
    // Fixed for the conversion: every stage reads it, none changes it.
    const OutputProfile profile;
    Streams streams;
    WalkState walk;
    CurrentObject object;
    Registries registry;
    Tables tables;
    TextureWork texture;
    SceneLights lights;
    Statistics stats;
    KeyframeWork keyframe;
    // What the emitters wrote, kept with -v only.
    SceneRecord record;
};

// Writes console text of `kind` (common/console.h): the one way the run's
// stages print for the user.
void report(const ConversionState& st, LineKind kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Writes an error line and fails the conversion: the one way a stage fails.
void fail(ConversionState& st, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Requests the seven working tables in order, each zero-filled; every failed
// request adds 1 to Tables::failedRequests. Every request is made even
// after a failure.
void allocateTables(ConversionState& st);
// Releases the tables in reverse order; a table never obtained is passed over.
void releaseTables(ConversionState& st);

// Obtains the tables on construction and releases them when it goes out of
// scope, so that every way out of a conversion gives them back.
class TableHolder {
public:
    explicit TableHolder(ConversionState& st) : st_(st) { allocateTables(st_); }
    ~TableHolder() { releaseTables(st_); }
    TableHolder(const TableHolder&) = delete;
    TableHolder& operator=(const TableHolder&) = delete;

private:
    ConversionState& st_;
};

}  // namespace vorla
