// The per-object limit of 1,024 vertices, faces and mapping pairs: the
// largest count is read whole, a larger one is refused with two messages
// and stops the walk.
#include <gtest/gtest.h>

#include "handler_harness.h"

using namespace scene;

namespace {

enum class List { vertices, faces, mapping };

Chunk listChunk(List list, uint16_t count) {
    switch (list) {
    case List::vertices:
        return vertexList(std::vector<V3>(count, V3{1, 2, 3}));
    case List::faces:
        return faceList(std::vector<Tri>(count, Tri{0, 1, 2}));
    case List::mapping:
        break;
    }
    return mapList(std::vector<UV>(count, UV{0.5f, 0.5f}));
}

struct LimitCase {
    const char* label;
    List list;
    uint16_t count;
    // Bytes read by the handler: the count field and, when the count is accepted, 12 per vertex or
    // 8 per face or pair. A refused list stops after the 2 bytes of the count.
    std::size_t consumed;
    std::string console;  // the handler's own lines
};

class ListLimits : public ::testing::TestWithParam<LimitCase> {};

// Each count is tried twice: on the handler alone, for the exact bytes and lines, and inside a
// whole file, to see whether the walk goes on to the next object.
TEST_P(ListLimits, LargestCountFitsLargerOneStopsTheWalk) {
    const LimitCase& c = GetParam();
    harness::Harness h;
    vorla::ConversionState& st = h.st();
    // No object block is read here, so the name quoted in the messages is set by hand.
    std::strcpy(st.object.name, "Big");
    // A count field of 40,000 is refused before anything but the count is read.
    Chunk chunk = listChunk(c.list, c.count > 2000 ? 1 : c.count);
    // The count is stored low byte first: 40,000 is 0x9C40, so the bytes are 0x40 and 0x9C. For
    // the smaller counts this writes the value already there.
    chunk.payload[0] = static_cast<uint8_t>(c.count);
    chunk.payload[1] = static_cast<uint8_t>(c.count >> 8);

    EXPECT_EQ(h.call(c.list == List::vertices  ? vorla::readVertexList
                     : c.list == List::faces   ? vorla::readFaceList
                                               : vorla::readMappingCoordinates,
                     chunk),
              c.consumed);
    EXPECT_EQ(h.console(), c.console);
    const bool refused = c.count > 1024;
    EXPECT_EQ(st.walk.failed, refused);
    // Bit 0 records a vertex list and bit 1 a mapping list; a face list sets neither, and a
    // refused list leaves both clear.
    EXPECT_EQ(st.object.flags, refused || c.list == List::faces ? 0 : c.list == List::vertices ? 1 : 2);
    // Registration belongs to the face list, and happens only once its count is accepted.
    EXPECT_EQ(st.registry.objects.size(), c.list == List::faces && !refused ? 1u : 0u);
    if (refused) {
        EXPECT_EQ(h.output(), "");
    }

    // In a walk the refusal is followed by the error line and nothing more.
    harness::Harness walk;
    // The object "Next" is there to be reached or not: its name on the console shows whether the
    // walk survived the list.
    walk.walk(mainChunk({editor({object("Big", {triMesh({chunk})}), object("Next", {})}), keyframer()}).bytes());
    const std::string console = walk.console();
    if (refused) {
        const std::string tail = c.console + "\n\n***Encountered an ERROR***\n";
        ASSERT_GE(console.size(), tail.size());
        EXPECT_EQ(console.substr(console.size() - tail.size()), tail);
        EXPECT_EQ(console.find("Next"), std::string::npos);
    } else {
        EXPECT_NE(console.find("Object:\"Next\""), std::string::npos) << console;
    }
}

// Counts are printed as signed 16-bit numbers, so 40,000 appears as 40,000 - 65,536 = -25,536. It
// is refused all the same, although the printed number is below the maximum. The hint about -g
// follows the vertex and face messages but not the mapping one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListLimits,
    ::testing::Values(
        LimitCase{"vertices1024", List::vertices, 1024, 2 + 12 * 1024,
                  "Creating 1024 VTXS:\n\nWarning \"Big\" spans only 0.000000 units and loses its shape in whole-number vertices; scale the scene with -s\n"},
        LimitCase{"vertices1025", List::vertices, 1025, 2,
                  "Creating 1025 VTXS:\nObject \"Big\" has too many VTXS\nVertices:1025 (MAX:1024)\n"
                  "\nHint: -g converts objects of up to 65535 vertices and faces\n"},
        LimitCase{"vertices40000", List::vertices, 40000, 2,
                  "Creating -25536 VTXS:\nObject \"Big\" has too many VTXS\nVertices:-25536 (MAX:1024)\n"
                  "\nHint: -g converts objects of up to 65535 vertices and faces\n"},
        // Read whole; without a vertex list the object is then left out.
        LimitCase{"faces1024", List::faces, 1024, 2 + 8 * 1024,
                  "Creating 1024 DLS:\nConstructing Normals:\n\nWarning \"Big\" has faces but no vertices; it is left out\n"},
        LimitCase{"faces1025", List::faces, 1025, 2,
                  "Creating 1025 DLS:\nObject \"Big\" has too many DLS\nDLS (Triangles):1025 (MAX:1024)\n"
                  "\nHint: -g converts objects of up to 65535 vertices and faces\n"},
        LimitCase{"faces40000", List::faces, 40000, 2,
                  "Creating -25536 DLS:\nObject \"Big\" has too many DLS\nDLS (Triangles):-25536 (MAX:1024)\n"
                  "\nHint: -g converts objects of up to 65535 vertices and faces\n"},
        LimitCase{"mapping1024", List::mapping, 1024, 2 + 8 * 1024, "Creating 1024 MapCoords:\n"},
        LimitCase{"mapping1025", List::mapping, 1025, 2,
                  "Creating 1025 MapCoords:\nObject \"Big\" has too many MAPcoords\nMAPcoords (Vtx):1025 (MAX:1024)\n"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.label); });

}  // namespace
