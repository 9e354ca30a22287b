// Material chunks and face material lists, walked from chunk bytes: the
// records they fill, the objects they bind and their console trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/reader.h"
#include "handler_harness.h"
#include "test_util.h"

namespace {

using scene::Chunk;
using harness::Harness;

// A textured material whose image selects no reader (no file is needed).
Chunk untextured(const std::string& name) { return scene::material(name); }
// The file name is what completes a record: a material with one raises materialCount and can be
// bound, a material without one does neither. The name ends in neither CEL nor BMP, so the walk
// only prints a warning and goes on.
Chunk textured(const std::string& name) { return scene::material(name, "plain.tga"); }

// A list is resolved at the moment it is read, and its result replaces the previous one even when
// the name is not found. Three lists whose last name is missing therefore leave 255, not the
// material of the second list.
TEST(FaceMaterialBinding, TheLastListOfTheObjectRegisteredLastDecides) {
    const struct {
        const char* what;
        std::vector<Chunk> chunks;
        // Position of the material in the table, or 255 when nothing is bound.
        uint8_t bound;
    } cases[] = {
        {"found", {textured("Wood"), textured("Stone"), scene::faceMaterial("Stone", {0})}, 1},
        {"not found", {textured("Wood"), scene::faceMaterial("Glass", {0})}, 255},
        {"three lists, third found",
         {textured("A"), textured("B"), textured("C"), scene::faceMaterial("A", {0}), scene::faceMaterial("B", {1}),
          scene::faceMaterial("C", {2})},
         2},
        {"three lists, third not found",
         {textured("A"), textured("B"), scene::faceMaterial("A", {0}), scene::faceMaterial("B", {1}),
          scene::faceMaterial("Missing", {2})},
         255},
        {"defined after the list", {scene::faceMaterial("Late", {0}), textured("Late")}, 255},
        {"without texture map", {untextured("Bare"), scene::faceMaterial("Bare", {0})}, 255},
        {"untextured name overwritten by the next",
         {untextured("Bare"), textured("Kept"), scene::faceMaterial("Kept", {0})},
         0},
        {"same name twice finds the first",
         {textured("Twin"), textured("Twin"), scene::faceMaterial("Twin", {0})},
         0},
        {"names through the identifier rule",
         {textured("01 - Default"), scene::faceMaterial("01 - Default", {0})},
         0},
        {"identifier rule makes names meet", {textured("a-b"), scene::faceMaterial("a b", {0})}, 0},
        {"'#' is no exception", {textured("#mat"), scene::faceMaterial("_mat", {0})}, 0},
    };
    for (const auto& c : cases) {
        Harness h;
        // The object registered first carries 7, a number none of the cases can produce, so a list
        // that reached the wrong object would be noticed.
        h.registerObject("Earlier", 7);
        h.registerObject("Box");
        h.walk(c.chunks);
        // In the case of the overwritten name, Bare never completes its record, so Kept is written
        // over it and is found at position 0. In the identifier cases both sides are converted
        // before they are compared: "a-b" and "a b" both become "a_b".
        EXPECT_EQ(h.st().registry.objects[1].material, c.bound) << c.what;
        EXPECT_EQ(h.st().registry.objects[0].material, 7) << c.what;
        EXPECT_EQ(h.st().walk.failed, false) << c.what << "\n" << h.console();
    }
}

TEST(FaceMaterialBinding, TraceTakesTwoLines) {
    Harness h;
    h.registerObject("Box");
    // The order matters for the last check: Nope unbinds the object and the third list binds it
    // again. Its 40000 faces do not fit a signed 16-bit number and print as 40000 - 65536 =
    // -25536.
    h.walk({textured("Wood"), scene::faceMaterial("Wood", {0, 1, 2}), scene::faceMaterial("Nope", {}),
            scene::faceMaterial("Wood", std::vector<uint16_t>(40000, 0))});
    const std::string trace = h.console();
    EXPECT_NE(trace.find("Applying \"Wood\" to:\n3 Faces\n"), std::string::npos) << trace;
    // No line break separates the face count from the message; the text is expected exactly this
    // way.
    EXPECT_NE(trace.find("Applying \"Nope\" to:\n0 FacesCouldn't Find Material.\n"), std::string::npos) << trace;
    // The count prints as a signed 16-bit value; every index is read over.
    EXPECT_NE(trace.find("Applying \"Wood\" to:\n-25536 Faces\n"), std::string::npos) << trace;
    EXPECT_EQ(h.st().registry.objects[0].material, 0);
}

// Without an object the list is still read and traced, but there is no record to store the result
// in. The walk has to carry on without touching the empty table.
TEST(FaceMaterialBinding, NoObjectRegisteredBindsNothing) {
    Harness h;
    h.walk({textured("Wood"), scene::faceMaterial("Wood", {0})});
    EXPECT_NE(h.console().find("Applying \"Wood\" to:\n1 Faces\n"), std::string::npos);
    EXPECT_TRUE(h.st().registry.objects.empty());
    EXPECT_EQ(h.st().walk.failed, false);
}

TEST(FaceMaterialBinding, LongNameKeeps64CharactersAndReadsOnBehindIt) {
    Harness h;
    h.registerObject("Box");
    // 70 characters are six more than the 64 that are kept. Those six must still be read over, or
    // they would be taken for the face count and the trace would not say 2 Faces.
    const std::string name(70, 'q');
    h.walk({scene::faceMaterial(name, {4, 5}), textured("After")});
    const std::string trace = h.console();
    EXPECT_NE(trace.find("Applying \"" + std::string(64, 'q') + "\" to:\n2 FacesCouldn't Find Material.\n"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("Name:After\n"), std::string::npos) << "the next chunk is read where the list ends";
}

TEST(FaceMaterialBinding, CutShortListEndsTheWalkWithAnError) {
    Harness h;
    h.registerObject("Box");
    scene::Bytes bytes = scene::faceMaterial("Wood", {1, 2, 3}).bytes();
    // The three indices take six bytes, so the cut falls in the middle of one, while the chunk's
    // length still promises all of them.
    bytes.resize(bytes.size() - 3);
    h.walk(bytes);
    EXPECT_EQ(h.st().walk.failed, true);
    EXPECT_NE(h.console().find("\nError: unexpected end of file\n"), std::string::npos);
}

TEST(FindMaterial, MatchesWholeNamesOfCompleteRecordsWithin32Positions) {
    Harness h;
    h.addMaterial("Door");
    h.addMaterial("DoorFrame");
    h.addMaterial(std::string(31, 'm'));
    h.addMaterial("Door");
    // Door is stored at positions 0 and 3, and the search returns the first. Doo and DoorFrameX
    // show that neither a prefix nor a longer name counts as a match.
    EXPECT_EQ(vorla::findMaterial(h.st(), "Door"), 0);
    EXPECT_EQ(vorla::findMaterial(h.st(), "DoorFrame"), 1);
    EXPECT_EQ(vorla::findMaterial(h.st(), "Doo"), 255);
    EXPECT_EQ(vorla::findMaterial(h.st(), "DoorFrameX"), 255);
    EXPECT_EQ(vorla::findMaterial(h.st(), std::string(31, 'm').c_str()), 2);
    // The stored name has 31 characters and its terminator at position 32. A name of 32 characters
    // still differs there, so it is not found.
    EXPECT_EQ(vorla::findMaterial(h.st(), std::string(32, 'm').c_str()), 255);
    // A record that is being filled is not complete yet.
    std::strcpy(h.st().tables.materials[h.st().registry.materialCount].name, "Pending");
    EXPECT_EQ(vorla::findMaterial(h.st(), "Pending"), 255);
}

TEST(MaterialName, TraceAndRecordOfEveryMaterialEntry) {
    Harness h;
    h.walk({untextured("Stone-Grey"), textured("Brick Red")});
    // The image is never read, hence Dim:0,0, yet the record ends up with a written size of 32x32.
    EXPECT_EQ(h.console(),
              "Defining a Material:\nName:Stone_Grey\n"
              "Defining a Material:\nName:Brick_Red\n"
              "Filename:plain.tga\n\nWarning \"PLAIN.TGA\" is not a CEL or BMP image\n"
              "\nHint: -t converts PNG, TGA and JPEG textures\nDim:0,0\n");
    // Two materials were walked but only one is counted: Stone-Grey had no texture map, so Brick
    // Red took over its place in the table.
    EXPECT_EQ(h.st().registry.materialCount, 1);
    EXPECT_STREQ(h.st().tables.materials[0].name, "Brick_Red");
    EXPECT_STREQ(h.st().tables.materials[0].fileName, "PLAIN.TGA");
    // The record is complete with the size its texel array is loaded at.
    EXPECT_EQ(h.st().tables.materials[0].writtenSize.width, 32u);
    EXPECT_EQ(h.st().tables.materials[0].writtenSize.height, 32u);
}

TEST(MaterialName, OverLongNamesShowTheir31CharactersAndBindWhole) {
    // The console and the identifier keep 31 characters; the face material
    // lists bind by the whole name, so a list naming the first 31
    // characters alone binds nothing.
    const std::string longName = "Material name with many, many spaces 1";  // 38 characters
    // The first 31 characters after conversion. The comma and the space behind it each become an
    // underscore, which gives the double one in the middle.
    const std::string cut = "Material_name_with_many__many_s";
    Harness h;
    h.registerObject("Box");
    h.registerObject("Ball");
    h.registerObject("Cone");
    // The map file name has 36 + 4 = 40 characters, so its cut to 31 loses the extension too.
    h.walk({Chunk(scene::kMaterialEntry, {},
                  {scene::materialName(longName), scene::textureMap({scene::mapFileName(std::string(36, 'f') + ".tga")})}),
            scene::faceMaterial(longName, {0})});
    const std::string trace = h.console();
    EXPECT_NE(trace.find("Name:" + cut + "\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Filename:" + std::string(31, 'f') + "\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Applying \"Material_name_with_many__many_spaces_1\" to:"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Couldn't Find Material."), std::string::npos) << trace;
    EXPECT_STREQ(h.st().tables.materials[0].name, cut.c_str());
    EXPECT_EQ(h.st().registry.objects[2].material, 0) << "the whole 38-character name binds";
    // A second walk on the same harness keeps the tables, so the material is still there to be
    // found. The object was bound to 0 just before, which makes the change to 255 visible.
    h.walk({scene::faceMaterial(cut, {0})});
    EXPECT_EQ(h.st().registry.objects[2].material, 255) << "the first 31 characters alone bind nothing";
    EXPECT_EQ(h.st().walk.failed, false);
}

TEST(MaterialName, LengthBelowSixIsABadChunk) {
    for (uint16_t id : {scene::kMaterialName, scene::kMapFileName}) {
        Harness h;
        // A chunk's header alone takes six bytes, two for the id and four for the length, so a
        // length of 5 cannot be right. The walk stops there, and Never must not appear in the
        // trace.
        h.walk({Chunk(scene::kMaterialEntry, {}, {Chunk(id, {'a', 0}).withLength(5)}), textured("Never")});
        EXPECT_EQ(h.console(), "Defining a Material:\n\nError: bad chunk length 5\n\n\n***Encountered an ERROR***\n")
            << std::hex << id;
        EXPECT_EQ(h.st().walk.failed, true);
    }
}

TEST(MaterialName, EmptyDataGivesTheEmptyName) {
    Harness h;
    // Planted in the record about to be filled, so that a name left unwritten would print as
    // Stale. A chunk with no data at all has length 6 and is valid, unlike the length of 5 above.
    std::strcpy(h.st().tables.materials[0].name, "Stale");
    h.walk({Chunk(scene::kMaterialEntry, {}, {Chunk(scene::kMaterialName)})});
    EXPECT_EQ(h.console(), "Defining a Material:\nName:\n");
}

TEST(MaterialName, CutShortNameEndsTheWalkWithAnError) {
    Harness h;
    scene::Bytes bytes = Chunk(scene::kMaterialEntry, {}, {scene::materialName("Truncated")}).bytes();
    // The lengths in the headers stay as they were, so the reader expects four bytes more than
    // there are.
    bytes.resize(bytes.size() - 4);
    h.walk(bytes);
    EXPECT_EQ(h.st().walk.failed, true);
    EXPECT_NE(h.console().find("\nError: unexpected end of file\n"), std::string::npos);
}

TEST(MaterialTable, A65thMaterialIsRefused) {
    // The table can be found full by either chunk, the name or the map file name, so both are
    // tried as the first one to need a 65th record.
    for (uint16_t id : {scene::kMaterialName, scene::kMapFileName}) {
        Harness h;
        std::vector<Chunk> chunks;
        for (int i = 0; i < 64; ++i) chunks.push_back(textured("M" + std::to_string(i)));
        if (id == scene::kMaterialName) {
            chunks.push_back(scene::materialName("Extra"));
        } else {
            chunks.push_back(scene::textureMap({scene::mapFileName("extra.tga")}));
        }
        chunks.push_back(textured("Never"));
        h.walk(chunks);
        const std::string trace = h.console();
        // Only the tail is compared, as 64 materials are traced before it. Dim:0,0 is the last
        // line of M63, so the error follows it directly and neither the extra material nor Never
        // has printed anything.
        const std::string ending = "Dim:0,0\n\nScene has too many materials (MAX:64)\n\n\n***Encountered an ERROR***\n";
        ASSERT_GE(trace.size(), ending.size());
        EXPECT_EQ(trace.substr(trace.size() - ending.size()), ending) << std::hex << id;
        EXPECT_EQ(h.st().registry.materialCount, 64);
        EXPECT_EQ(h.st().walk.failed, true);
        // The last valid record, at position 63, must not have been written over by the refused
        // one.
        EXPECT_STREQ(h.st().tables.materials[63].name, "M63");
    }
}

TEST(DuplicateMaterialName, RenamedToTheFirstFreeNumber) {
    Harness h;
    h.registerObject("Box");
    // Same_2 is taken before the first duplicate arrives. The second Same therefore skips 2 and
    // becomes Same_3, and the third finds 2 and 3 in use and becomes Same_4.
    h.walk({textured("Same_2"), textured("Same"), textured("Same"), textured("Same"),
            scene::faceMaterial("Same", {0})});
    EXPECT_STREQ(h.st().tables.materials[0].name, "Same_2");
    EXPECT_STREQ(h.st().tables.materials[1].name, "Same");
    EXPECT_STREQ(h.st().tables.materials[2].name, "Same_3");
    EXPECT_STREQ(h.st().tables.materials[3].name, "Same_4");
    EXPECT_EQ(h.st().registry.objects[0].material, 1) << "the old name finds the first record";
    const std::string trace = h.console();
    // The warning stands between the file name and the image warning, so the rename is done by the
    // time the map file name is handled.
    EXPECT_NE(trace.find("Name:Same\nFilename:plain.tga\n\nWarning \"Same\" is a duplicate name, written as "
                         "\"Same_3\"\n\nWarning \"PLAIN.TGA\""),
              std::string::npos)
        << trace;
    const std::string out = h.output();
    // The new names have to reach the generated C as well, because two arrays called Text_Same
    // would not compile together.
    for (const char* name : {"Same_2", "Same", "Same_3", "Same_4"}) {
        EXPECT_NE(out.find(std::string("unsigned short Text_") + name + "[] VORLA_ALIGN8 = {\n"), std::string::npos) << name;
        EXPECT_NE(out.find(std::string("static Gfx Text_") + name + "_C_dummy_aligner[]"), std::string::npos) << name;
    }
}

TEST(DuplicateMaterialName, LongNameIsCutToFitItsNumber) {
    Harness h;
    const std::string name(31, 'd');
    h.walk({textured(name), textured(name)});
    // The number needs two characters, so the name gives up its last two: 29 + 2 = 31, the longest
    // name a record holds.
    EXPECT_STREQ(h.st().tables.materials[1].name, (std::string(29, 'd') + "_2").c_str());
}

TEST(MaterialChunks, PrefixLeadsTheTexelArrayNames) {
    Harness h;
    // The prefix goes between Text_ and the material's name, in the aligner as well as in the
    // texel array.
    h.nameOutput(nullptr, "lvl1_");
    h.walk({textured("Wood")});
    const std::string opening =
        "static Gfx Text_lvl1_Wood_C_dummy_aligner[] = { gsSPEndDisplayList() };\n\n"
        "unsigned short Text_lvl1_Wood[] VORLA_ALIGN8 = {\n0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,0x0,\n";
    // Compared from the very start of the output, so nothing may be written ahead of the aligner.
    // Only the first row of ten texels is covered, and it is all zero as no image was read.
    EXPECT_EQ(h.output().substr(0, opening.size()), opening);
}

}  // namespace
