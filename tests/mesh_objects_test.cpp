// Object blocks and local axes: the stored name, the trace, the flags and
// where the input is left.
#include <gtest/gtest.h>

#include "handler_harness.h"

using namespace scene;

namespace {

struct NameCase {
    const char* label;
    // May hold any byte except NUL, which ends the name in the file.
    std::string raw;     // the name's bytes in the file, without the NUL
    std::string stored;  // objectName afterwards
};

class ObjectNames : public ::testing::TestWithParam<NameCase> {};

// The block is called with leftovers of an earlier object in place, so the test sees what is reset
// as well as what is stored.
TEST_P(ObjectNames, StoresNamePrintsTraceAndLeavesInputAtFirstSubChunk) {
    const NameCase& c = GetParam();
    harness::Harness h;
    vorla::ConversionState& st = h.st();
    st.object.flags = 0xFF;
    st.object.waypoint = 3;
    // Five earlier registrations make the expected firstRegistration 5, the registry size when the
    // block starts and so the index its first object will get.
    for (int k = 0; k < 5; ++k) h.registerObject("o" + std::to_string(k));
    Bytes payload(c.raw.begin(), c.raw.end());
    payload.push_back(0);
    const Chunk chunk(kObject, payload);

    const std::size_t consumed = h.call(vorla::readObjectBlock, chunk);

    EXPECT_EQ(std::string(st.object.name), c.stored);
    EXPECT_EQ(consumed, c.raw.size() + 1) << "the whole name and its NUL are read";
    // The trace shows the stored name, while the size covers the raw one: name, NUL and the 6
    // bytes of the chunk header.
    EXPECT_EQ(h.console(), "Object:\"" + c.stored + "\"\nSize:" + std::to_string(payload.size() + 6) + "\n");
    EXPECT_EQ(st.object.flags, 0xFC) << "bits 0 and 1 cleared, the others kept";
    EXPECT_EQ(st.object.waypoint, -1);
    EXPECT_EQ(st.object.firstRegistration, 5);
    EXPECT_EQ(st.walk.failed, false);
}

const std::string k63(63, 'a');
// Exactly 64 characters, 60 and 4, with two to be replaced near the end, so the last place kept is
// tested too.
const std::string k64 = std::string(60, 'b') + "-x.y";

// Letters, digits and underscores stay, and each other byte becomes one underscore, apart from a
// '#' in first place: "##a" gives "#_a". In "chars70" the cut falls after the dash, which is
// character 64, so the stored name ends in its underscore.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectNames,
    ::testing::Values(NameCase{"dash", "Left-Door", "Left_Door"}, NameCase{"space", "Box 01", "Box_01"},
                      NameCase{"dot", "Cube.001", "Cube_001"}, NameCase{"empty", "", ""},
                      NameCase{"identifier", "BOX_01", "BOX_01"}, NameCase{"waypoint", "#Lamp-1", "#Lamp_1"},
                      NameCase{"hashes", "##a", "#_a"}, NameCase{"innerHash", "a#b", "a_b"},
                      NameCase{"controlAndHigh", "\t\x7f\xe9Z", "___Z"}, NameCase{"chars63", k63, k63},
                      NameCase{"chars64", k64, std::string(60, 'b') + "_x_y"},
                      NameCase{"chars70", std::string(63, 'c') + "-defgh!", std::string(63, 'c') + "_"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

// The payload is 2 bytes, which would make a size of 8; the 20 printed is therefore the header's
// own field.
TEST(ObjectBlock, SizeLinePrintsTheHeaderLengthField) {
    harness::Harness h;
    h.call(vorla::readObjectBlock, Chunk(kObject, Bytes{'A', 0}).withLength(20));
    EXPECT_EQ(h.console(), "Object:\"A\"\nSize:20\n");
}

// Only 64 of the 70 characters are stored, but the other 6 and the NUL must be consumed too, or
// the walk would take them for the header of the next chunk.
TEST(ObjectBlock, LongNameIsReadOverSoTheWalkGoesOnIntoTheMesh) {
    harness::Harness h;
    const std::string name(70, 'n');
    h.walk(mainChunk({editor({object(name, {triMesh({vertexList({{1, 2, 3}})})})}), keyframer()}).bytes());
    const std::string console = h.console();
    EXPECT_NE(console.find("Object:\"" + std::string(64, 'n') + "\"\n"), std::string::npos) << console;
    EXPECT_NE(console.find("Creating 1 VTXS:\n"), std::string::npos) << console;
    EXPECT_EQ(h.st().walk.failed, false);
    EXPECT_EQ(h.st().tables.vertices[0].z, 3.0f);
}

// The two lengths end the file at different stages: 3 characters while the name is still being
// stored, 66 after the 64 that are kept. In both cases not even the object's trace line is
// printed.
TEST(ObjectBlock, NameCutShortByTheEndOfTheFileIsAnError) {
    for (const std::string& raw : {std::string("abc"), std::string(66, 'q')}) {
        harness::Harness h;
        h.st().object.flags = 0x03;
        Bytes bytes = Chunk(kObject, Bytes(raw.begin(), raw.end())).bytes();
        h.call(vorla::readObjectBlock, bytes);
        EXPECT_EQ(h.console(), "\nError: unexpected end of file\n") << raw.size();
        EXPECT_EQ(h.st().walk.failed, true);
        EXPECT_EQ(h.st().object.flags, 0x03) << "nothing further is done for the chunk";
    }
}

// The sizes add up from the inside: 12 and 13 for the objects, 6 for the editor header and 6 for
// the main one give 37.
TEST(ObjectBlock, SecondBlockReplacesNameAndClearsFlagsAgain) {
    harness::Harness h;
    h.walk(mainChunk({editor({object("First", {}), object("Second", {})})}).bytes());
    EXPECT_EQ(std::string(h.st().object.name), "Second");
    EXPECT_EQ(h.console(), "3ds size:37\nObject:\"First\"\nSize:12\nObject:\"Second\"\nSize:13\n");
}

TEST(LocalAxes, PrintsLocalsReadsFortyEightBytesAndChangesNothing) {
    harness::Harness h;
    vorla::ConversionState& st = h.st();
    // This flag and the vertex count below are markers for an object already partly read; the
    // local axes must leave both as they are.
    st.object.flags = 0x01;
    st.object.vertexCount = 7;
    EXPECT_EQ(h.call(vorla::readLocalAxes, localAxes()), 48u);
    EXPECT_EQ(h.console(), "Locals:\n");
    EXPECT_EQ(st.object.flags, 0x01);
    EXPECT_EQ(st.object.vertexCount, 7);
    EXPECT_EQ(st.walk.failed, false);
    EXPECT_EQ(h.output(), "");
}

TEST(LocalAxes, ShortPayloadIsAnError) {
    harness::Harness h;
    Chunk chunk = localAxes();
    // One byte less than the 48 needed. The "Locals:" line still appears, as it is printed before
    // the data is read.
    chunk.payload.resize(47);
    h.call(vorla::readLocalAxes, chunk);
    EXPECT_EQ(h.console(), "Locals:\n\nError: unexpected end of file\n");
    EXPECT_EQ(h.st().walk.failed, true);
}

}  // namespace
