// Which file is which: the identities of the textures a run opened, and the
// scene's stamp that tells whether another process changed it during a run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "output/file_identity.h"
#include "output/scene_stamp.h"
#include "test_util.h"

namespace {

using testutil::writeText;
using vorla::FileIdentity;
using vorla::SceneChange;

// Looks up a path that must exist. A failed lookup is recorded with EXPECT, so the caller carries
// on with whatever id then holds, and the printed path tells which lookup failed.
vorla::FileIdentity identity(const std::string& path) {
    FileIdentity id;
    EXPECT_TRUE(vorla::identityOfPath(path.c_str(), id)) << path;
    return id;
}

TEST(FileIdentity, NamesOfOneFileShareItsIdentity) {
    testutil::TempDir dir;
    writeText(dir.file("skin.bmp"), "picture");
    // Same bytes as skin.bmp but a separate file, so a match by content instead of identity would
    // make the last row below fail.
    writeText(dir.file("other.bmp"), "picture");
    ASSERT_EQ(::link(dir.file("skin.bmp").c_str(), dir.file("hard.c").c_str()), 0);
    // The link target is relative and is resolved from the link's own directory, so it finds
    // skin.bmp wherever the temporary directory lies.
    ASSERT_EQ(::symlink("skin.bmp", dir.file("soft.c").c_str()), 0);

    vorla::FileIdentitySet textures;
    textures.add(identity(dir.file("skin.bmp")), "SKIN.BMP");
    // The second spelling reaches a file already in the set: the size stays 1 and the first name,
    // SKIN.BMP, is the one find() gives back later.
    textures.add(identity(dir.file("./skin.bmp")), "skin.bmp");
    EXPECT_EQ(textures.size(), 1u);

    // A null name means the file was never added, so contains() must be false and find() must
    // return null.
    struct Case {
        std::string path;
        const char* name;
    };
    for (const Case& c : {Case{"skin.bmp", "SKIN.BMP"}, Case{"hard.c", "SKIN.BMP"}, Case{"soft.c", "SKIN.BMP"},
                          Case{"other.bmp", nullptr}}) {
        const FileIdentity id = identity(dir.file(c.path));
        EXPECT_EQ(textures.contains(id), c.name != nullptr) << c.path;
        const char* found = textures.find(id);
        // Null becomes "(none)" before the comparison, so texts are compared rather than pointers,
        // and no string is built from null.
        EXPECT_EQ(found == nullptr ? std::string("(none)") : found, c.name == nullptr ? "(none)" : c.name) << c.path;
    }

    // open() follows the symbolic link, so the descriptor belongs to skin.bmp itself and must give
    // the same identity as its path.
    const int fd = ::open(dir.file("soft.c").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    FileIdentity byDescriptor;
    EXPECT_TRUE(vorla::identityOfDescriptor(fd, byDescriptor));
    ::close(fd);
    EXPECT_EQ(byDescriptor, identity(dir.file("skin.bmp")));

    FileIdentity none;
    EXPECT_FALSE(vorla::identityOfPath(dir.file("missing").c_str(), none));
    EXPECT_FALSE(vorla::identityOfDescriptor(-1, none));
}

TEST(SceneStamp, CompareLooksAtTheDescriptorAndTheName) {
    // The stamp taken at the start. Each variant below differs from it in a single field, so a
    // comparison that skipped that field would miss the change.
    vorla::FileStamp open;
    open.identity = {1, 2};
    open.size = 100;
    open.modifiedSeconds = 5;
    open.modifiedNanoseconds = 7;
    vorla::FileStamp touched = open;
    touched.modifiedNanoseconds = 8;
    vorla::FileStamp cut = open;
    cut.size = 99;
    vorla::FileStamp replaced = open;
    replaced.identity.inode = 3;

    struct Case {
        bool descriptorKnown;
        vorla::FileStamp descriptorNow;
        bool pathKnown;
        vorla::FileStamp pathNow;
        SceneChange expected;
    };
    // In the replaced row the descriptor still matches and only the name leads elsewhere. In the
    // last two rows all the stamps are equal, yet one side being unknown is enough to count as
    // changed.
    const std::vector<Case> cases = {
        {true, open, true, open, SceneChange::same},
        {true, touched, true, touched, SceneChange::changed},
        {true, cut, true, cut, SceneChange::changed},
        {true, open, true, replaced, SceneChange::changed},
        {true, open, false, open, SceneChange::changed},
        {false, open, true, open, SceneChange::changed},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(vorla::compareStamps(open, c.descriptorKnown, c.descriptorNow, c.pathKnown, c.pathNow), c.expected)
            << "case " << i;
    }
}

// What other processes do to a scene while it is open. The scene is dated
// in the past first, so that any write gives it a new modification time
// however coarse the file system's clock.
TEST(SceneStamp, ChangesByAnotherWriterAreSeen) {
    struct Case {
        const char* what;
        // The actions return void, which the ASSERT macros need. A failed ASSERT leaves only the
        // action, and the loop still goes on to check the stamp.
        std::function<void(const std::string& path, const std::string& dir)> act;
        SceneChange expected;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const std::string&, const std::string&) {}, SceneChange::same},
        {"read", [](const std::string& p, const std::string&) { (void)testutil::readFile(p); }, SceneChange::same},
        {"touched", [](const std::string& p, const std::string&) { EXPECT_EQ(::utimensat(AT_FDCWD, p.c_str(), nullptr, 0), 0); },
         SceneChange::changed},
        {"appended",
         [](const std::string& p, const std::string&) {
             // Append mode keeps the 10 bytes already there, and "more" brings the size to 14.
             std::FILE* f = std::fopen(p.c_str(), "ab");
             ASSERT_NE(f, nullptr);
             std::fputs("more", f);
             EXPECT_EQ(std::fclose(f), 0);
         },
         SceneChange::changed},
        {"truncated", [](const std::string& p, const std::string&) { EXPECT_EQ(::truncate(p.c_str(), 4), 0); },
         SceneChange::changed},
        {"rewritten in place, same size", [](const std::string& p, const std::string&) { writeText(p, "SCENE DATA"); },
         SceneChange::changed},
        // Within the second it was opened: only the nanoseconds differ.
        {"rewritten in place, same size and second",
         [](const std::string& p, const std::string&) {
             // The write sets a current modification time, so the time must be put back
             // afterwards. It ends half a second past the stamped one, with equal seconds and 10
             // bytes in both.
             writeText(p, "SCENE DATA");
             const timespec sameSecond[2] = {{946684800, 500000000}, {946684800, 500000000}};
             EXPECT_EQ(::utimensat(AT_FDCWD, p.c_str(), sameSecond, 0), 0);
         },
         SceneChange::changed},
        {"replaced by a rename, same size and time",
         [](const std::string& p, const std::string& d) {
             // Made in the same directory because rename() cannot cross file systems.
             const std::string other = d + "/other.3ds";
             writeText(other, "scene data");
             struct stat info;
             ASSERT_EQ(::stat(p.c_str(), &info), 0);
             // utimensat() takes the access time first and the modification time second.
             const timespec times[2] = {info.st_atim, info.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
             // The open descriptor still refers to the old file, whose size and modification time
             // have not moved. Only looking the path up again reveals the new file.
             ASSERT_EQ(::rename(other.c_str(), p.c_str()), 0);
         },
         SceneChange::changed},
        {"removed", [](const std::string& p, const std::string&) { EXPECT_EQ(::unlink(p.c_str()), 0); }, SceneChange::changed},
    };
    // Each case gets its own directory and scene, since some actions replace or remove the file.
    for (const Case& c : cases) {
        testutil::TempDir dir;
        const std::string path = dir.file("scene.3ds");
        writeText(path, "scene data");
        const timespec past[2] = {{946684800, 0}, {946684800, 0}};
        // Must come after the write, which would set the current time again, and before take(),
        // which records it.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        vorla::SceneStamp stamp;
        ASSERT_TRUE(stamp.take(fd, path.c_str()));
        EXPECT_EQ(stamp.size(), 10u);
        // The descriptor stays open across the action and the check, as check() has no arguments
        // and works from what take() was given.
        c.act(path, dir.path());
        EXPECT_EQ(stamp.check(), c.expected) << c.what;
        ::close(fd);
    }
}

// A failed take() leaves the stamp untaken, and check() then reports no change. This differs from
// compareStamps(), where an unknown descriptor counts as a change.
TEST(SceneStamp, NoStampNoChange) {
    vorla::SceneStamp stamp;
    EXPECT_FALSE(stamp.take(-1, "nowhere.3ds"));
    EXPECT_FALSE(stamp.taken());
    EXPECT_EQ(stamp.check(), SceneChange::same);
}

}  // namespace
