// The material record: every field of a record in work is filled here, by
// the material name chunk and then by the mapping file name chunk, whose
// texel array (reader/mapping_file.cpp) is written between the record's
// beginning and its completion.
#pragma once

#include <cstddef>
#include <string>

#include "state/state.h"
#include "texture/texture_file.h"

namespace vorla {

// How many leading bytes of a record's file name are upper-cased, as the
// texture lookup upper-cases the whole name's.
constexpr std::size_t kUpperCasedFileNameBytes = kUpperCasedTextureNameBytes;

// Longest name kept from a face material list.
constexpr std::size_t kFaceMaterialNameMax = 64;

// Reads a name chunk's data (its length is the low 16 bits of chunkLength,
// less the header) into `out`: at most capacity - 1 characters are kept, the
// field is NUL-filled behind the name, and the rest of the data is read
// over. False, with the error reported, when the input ends first.
[[nodiscard]] bool readChunkName(ConversionState& st, char* out, std::size_t capacity);
// The same, keeping in `whole` the name up to its terminator or the chunk's
// end, however long.
[[nodiscard]] bool readChunkName(ConversionState& st, char* out, std::size_t capacity, std::string& whole);

// True, failed with its message (fail()), when all material
// records are complete and no further one can be filled.
[[nodiscard]] bool materialTableFull(ConversionState& st);

// Names equal up to and including their terminator within 32 positions.
[[nodiscard]] bool sameName32(const char* a, const char* b);

// The mapping file name chunk's part of record materialCount (the record in
// work): reads the file name (whole into `wholeFileName`) and prints it, renames the record when its name
// is the name of a complete record (with the warning), keeps the file name as
// the scene wrote it in `writtenName` and upper-cases the first 16 bytes of
// the record's, the spelling that the texture lookup and the reader's choice
// use. Null, with the failure reported, when the chunk is too short, every
// record is complete, or the input ends.
MaterialRecord* beginMaterialFile(ConversionState& st, std::string& wholeFileName);

// Completes the record in work as a textured material: its texel array is
// loaded by `load` (its written size and format), its "Dim:" line showed
// `pictureSize`, its texels ask `alpha` of the render mode, and from now on
// findMaterial finds it. `arrayOf` is the earlier record whose texel array
// it loads (-1: its own).
void completeMaterial(ConversionState& st, const TextureLoad& load, TextureSize pictureSize, TextureAlpha alpha,
                      int16_t arrayOf = -1);

// The picture size the last textured record's "Dim:" line showed; 0 x 0
// before the first.
[[nodiscard]] TextureSize lastPictureSize(const ConversionState& st);

// With -g, completes the record in work, if any, as a material without a
// texture (its colours as its chunks set them). Called where a material entry
// is known to be over: at the next entry or name, at an object block, and
// before a lookup. A record of alpha 0 is warned of as it completes.
void finishMaterialInWork(ConversionState& st);

}  // namespace vorla
