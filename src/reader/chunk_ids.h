// The ids of the .3ds chunks the converter reads, by the tree they stand in.
// Every chunk is a 6-byte header (u16 id, u32 length counting the header)
// and its body; a container's body is a sequence of chunks.
#pragma once

#include <cstdint>

namespace vorla::chunk_id {

constexpr uint16_t kMain = 0x4D4D;  // the whole scene
constexpr uint16_t kEditor = 0x3D3D;
constexpr uint16_t kAmbientLight = 0x2100;  // in the editor: a colour sub-chunk
constexpr uint16_t kObjectBlock = 0x4000;   // its name (NUL-terminated), then sub-chunks
constexpr uint16_t kMesh = 0x4100;
constexpr uint16_t kVertexList = 0x4110;
constexpr uint16_t kFaceList = 0x4120;
constexpr uint16_t kFaceMaterials = 0x4130;    // in the face list
constexpr uint16_t kSmoothingGroups = 0x4150;  // in the face list
constexpr uint16_t kMappingCoordinates = 0x4140;
constexpr uint16_t kLocalAxes = 0x4160;
constexpr uint16_t kLight = 0x4600;
constexpr uint16_t kSpotlight = 0x4610;
constexpr uint16_t kLightOff = 0x4620;
constexpr uint16_t kRangeStart = 0x4659;
constexpr uint16_t kRangeEnd = 0x465A;
constexpr uint16_t kMultiplier = 0x465B;
constexpr uint16_t kMaterialEntry = 0xAFFF;
constexpr uint16_t kMaterialName = 0xA000;
constexpr uint16_t kDiffuseColour = 0xA020;
constexpr uint16_t kTransparency = 0xA050;
constexpr uint16_t kTextureMap = 0xA200;
constexpr uint16_t kMappingFilename = 0xA300;
constexpr uint16_t kMapTiling = 0xA351;
constexpr uint16_t kMapUScale = 0xA354;
constexpr uint16_t kMapVScale = 0xA356;
constexpr uint16_t kMapUOffset = 0xA358;
constexpr uint16_t kMapVOffset = 0xA35A;
constexpr uint16_t kKeyframer = 0xB000;  // the animation, after every object

// Sub-chunks of a colour (a material's, a light's) and of a percentage.
constexpr uint16_t kColourFloat = 0x0010;       // three floats, 0..1
constexpr uint16_t kColour24 = 0x0011;          // three bytes r, g, b
constexpr uint16_t kColour24Gamma = 0x0012;     // as 0x0011, gamma-corrected
constexpr uint16_t kColourFloatGamma = 0x0013;  // as 0x0010, gamma-corrected
constexpr uint16_t kPercentInt = 0x0030;        // u16, 0..100
constexpr uint16_t kPercentFloat = 0x0031;      // float fraction, 0..1

}  // namespace vorla::chunk_id
