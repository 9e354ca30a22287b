// The object and material chunks.
#pragma once

#include <string>

#include <cstdint>

#include "state/state.h"

namespace vorla {

// Object chunks.
void readObjectBlock(ConversionState& st);   // 0x4000
void readLocalAxes(ConversionState& st);     // 0x4160
// Materials.
void readMaterialEntry(ConversionState& st);  // 0xAFFF
void readMaterialName(ConversionState& st);   // 0xA000
void enterTextureMap(ConversionState& st);    // 0xA200
// The texture map's file name: the material's texel array.
void readMappingFilename(ConversionState& st);  // 0xA300
// With -g, the colour chunks of the material entry being read go to its
// record; without -g (or outside of an entry) they are skipped.
void readDiffuseColour(ConversionState& st);  // 0xA020
void readTransparency(ConversionState& st);   // 0xA050
// With -g, the texture map's parameters go to the record of the material
// entry being read; without -g (or outside of an entry) they are skipped.
void readMapTiling(ConversionState& st);    // 0xA351
void readMapUScale(ConversionState& st);    // 0xA354
void readMapVScale(ConversionState& st);    // 0xA356
void readMapUOffset(ConversionState& st);   // 0xA358
void readMapVOffset(ConversionState& st);   // 0xA35A
void readFaceMaterials(ConversionState& st);  // 0x4130
// The complete record of that identifier (its first 32 positions), or
// kNoMaterial.
uint8_t findMaterial(const ConversionState& st, const char* name);
// The first complete record whose whole name (in identifier bytes) is
// `wholeName`, or kNoMaterial: the material a face material list binds.
[[nodiscard]] uint8_t boundMaterial(const ConversionState& st, const std::string& wholeName);

}  // namespace vorla
