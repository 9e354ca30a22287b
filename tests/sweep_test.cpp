// Bad input never hurts: every fixture scene, the example scene and the
// real scenes of the assimp test models are cut at every length, have every
// byte patched, and get a fixed set of corruptions (chunk lengths, counts,
// names without terminator, texture files cut short, patched byte by byte or
// with a wrong magic number). Every run must keep the promise checked::Sandbox checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <map>
#include <sstream>

#include "checked_run.h"
#include "fixture_scenes.h"
#include "generated_c.h"
#include "test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

// In patch mode a position costs up to four runs, so a scene of exactly 16,384 bytes can take
// 65,536 runs, while a larger one is sampled and takes at most 4,096.
constexpr std::size_t kFullSweepBytes = 16 * 1024;
constexpr std::size_t kSampledPositions = 1024;
const char kRealSceneDir[] = "/usr/share/assimp/models/3DS";

// Filled by position in braces, so the field order matters. The status and text describe only the
// unmodified scene; changed variants are judged by Outcome::problem instead.
struct SweepScene {
    std::string name;
    checked::Input input;
    int expectedStatus;        // of the scene as it is
    std::string expectedText;  // on its console
};

std::string lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char may hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<SweepScene> realScenes() {
    std::vector<SweepScene> out;
    DIR* d = ::opendir(kRealSceneDir);
    // The models are optional: without the directory the list is empty and the suite simply has
    // fewer cases.
    if (d == nullptr) return out;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // The size test keeps the substr in range and drops a file called just ".3ds". Lowering
        // the ending lets "A.3DS" match too.
        if (name.size() > 4 && lower(name.substr(name.size() - 4)) == ".3ds") names.push_back(name);
    }
    ::closedir(d);
    // readdir gives no fixed order; sorting keeps the scene indices, and so the test order, the
    // same from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string bytes;
        if (!checked::readBytes(std::string(kRealSceneDir) + "/" + name, bytes)) continue;
        // "cube.3ds" becomes "real_cube"; the prefix keeps these names apart from those of the
        // fixtures. Each model is expected to convert with exit 0.
        SweepScene s{"real_" + name.substr(0, name.size() - 4), {}, 0, ""};
        s.input.scene.assign(bytes.begin(), bytes.end());
        out.push_back(std::move(s));
    }
    return out;
}

// Built once, on the first call, whoever makes it. A SweepCase holds only an index into this list,
// so its order must not change once the cases exist.
const std::vector<SweepScene>& sweepScenes() {
    static const std::vector<SweepScene> scenes = [] {
        std::vector<SweepScene> out;
        for (const fixtures::Fixture& f : fixtures::builtFixtures()) {
            out.push_back({f.name, {f.options, f.scene, f.textureName, f.texture}, f.expectedStatus, f.expectedText});
        }
        // Some scenes again with the batched lists of each profile.
        const char* const profiles[] = {"-g:f3d", "-g:f3dex", "-g:f3dex2"};
        // Counts only the fixtures picked below, so the profiles rotate among them: the first and
        // fourth picked get -g:f3d, the second and fifth -g:f3dex.
        int next = 0;
        for (const fixtures::Fixture& f : fixtures::builtFixtures()) {
            if (f.name != "box_options" && f.name != "chunk_order" && f.name != "grid" && f.name != "many_objects" &&
                f.name != "mirrored_scale" && f.name != "odd_faces") {
                continue;
            }
            std::vector<std::string> options = f.options;
            options.push_back(profiles[next++ % 3]);
            out.push_back({f.name + "_batched", {options, f.scene, f.textureName, f.texture}, f.expectedStatus,
                           f.expectedText});
        }
        // Both files must be readable; otherwise the example and all its format variants are left
        // out without a failure.
        std::string scene, texture;
        if (checked::readBytes(testutil::sourceDir() + "/examples/scene.3ds", scene) &&
            checked::readBytes(testutil::sourceDir() + "/examples/crate.bmp", texture)) {
            out.push_back({"example",
                           {{"-r"}, Bytes(scene.begin(), scene.end()), "crate.bmp", Bytes(texture.begin(), texture.end())},
                           0,
                           "Filename:crate.bmp\n"});
            // With -g, each texel format of -f and the choice of auto.
            for (const char* format : {"auto", "rgba16", "rgba32", "ia16", "ia8", "ia4", "i8", "i4", "ci8", "ci4"}) {
                // Only the word "Format:" is looked for on the console, so the baseline does not
                // check which format was chosen.
                out.push_back({std::string("example_") + format,
                               {{"-r", "-g:f3dex2", std::string("-f:") + format}, Bytes(scene.begin(), scene.end()),
                                "crate.bmp", Bytes(texture.begin(), texture.end())},
                               0,
                               "Format:"});
            }
        }
        for (SweepScene& s : realScenes()) out.push_back(std::move(s));
        // Some scenes are also drawn (-v): the picture must come exactly
        // with exit 0, whatever the truncation or the changed byte.
        for (SweepScene& s : out) {
            // Names are compared whole, so derived scenes such as "box_options_batched" or
            // "example_auto" are not drawn. The same holds for the make rule below.
            s.input.preview = s.name == "example" || s.name == "waypoints" || s.name == "bmp_texture" ||
                              s.name == "box_options" || s.name == "missing_texture" || s.name == "map_parameters" ||
                              s.name == "scene_lights" || s.name == "baked_lights";
            // And some write their make rule (-M): only with exit 0.
            s.input.depfile = s.name == "example" || s.name == "bmp_texture" || s.name == "missing_texture" ||
                              s.name == "drawn_materials" || s.name == "colon_texture" || s.name == "semicolon_texture";
            // A texture named as the picture: refused, whatever the scene.
            s.input.preview = s.input.preview || s.name == "texture_as_picture";
            // The flags set above change how this scene ends, so the fixture's own expectation is
            // replaced; the same is done for the texture named as the picture.
            if (s.name == "semicolon_texture") {
                s.expectedStatus = 1;
                s.expectedText = "/a;b.bmp\" cannot stand in a make rule\n";
            }
            if (s.name == "texture_as_picture") {
                s.expectedStatus = 1;
                s.expectedText = " is the texture \"OUT.PNG\"\n";
            }
        }
        return out;
    }();
    return scenes;
}

// Positions 0..size-1, every one up to kFullSweepBytes, evenly sampled beyond.
std::vector<std::size_t> positions(std::size_t size) {
    std::vector<std::size_t> out;
    if (size <= kFullSweepBytes) {
        for (std::size_t i = 0; i < size; ++i) out.push_back(i);
    } else {
        // Multiplying before dividing spreads the rounding evenly: 20,480 bytes give 0, 20, 40 and
        // so on up to 20,460. As k stays below kSampledPositions, each position is below size.
        for (std::size_t k = 0; k < kSampledPositions; ++k) out.push_back(k * size / kSampledPositions);
    }
    return out;
}

// Runs variants and collects the broken promises, with a tally of statuses.
class Sweeper {
public:
    // Records a broken promise instead of failing at once, so one bad variant does not hide the
    // rest. `what` names the variant in the report.
    void run(const checked::Input& in, const std::string& what) {
        const checked::Outcome o = box_.run(in);
        ++runs_;
        ++statuses_[o.status];
        longest_ = std::max(longest_, o.seconds);
        // Only the first ten failures are stored, to keep the report readable; the run and status
        // tallies still count the later ones.
        if (!o.problem.empty() && failures_.size() < 10) {
            failures_.push_back(what + ": " + o.problem + " (exit " + std::to_string(o.status) + ")\n" +
                                o.console.substr(o.console.size() > 400 ? o.console.size() - 400 : 0));
        }
    }
    // Turns the whole sweep into two checks, so it is called once, after the last run.
    void report(const std::string& scene) const {
        std::ostringstream tally;
        for (const auto& [status, count] : statuses_) tally << " exit " << status << ": " << count;
        ::testing::Test::RecordProperty("runs", static_cast<int>(runs_));
        EXPECT_TRUE(failures_.empty()) << scene << ", " << runs_ << " runs," << tally.str() << "\n"
                                       << [&] {
                                              // Streamed operands are evaluated only when the
                                              // expectation fails, so a passing sweep never joins
                                              // the texts.
                                              std::string all;
                                              for (const std::string& f : failures_) all += f + "\n";
                                              return all;
                                          }();
        // Applies even when no run reported a problem: the slowest run must have taken less than
        // the limit.
        EXPECT_LT(longest_, checked::kRunSeconds);
    }
    bool ready() const { return box_.ready(); }
    std::size_t runs() const { return runs_; }
    std::size_t statusCount(int status) const {
        // find rather than operator[], which would insert an entry and cannot be used in a const
        // method. A status not seen counts as 0.
        auto it = statuses_.find(status);
        return it == statuses_.end() ? 0 : it->second;
    }

private:
    // One sandbox serves all the variants of a case, one after another.
    checked::Sandbox box_;
    std::size_t runs_ = 0;
    std::map<int, std::size_t> statuses_;
    double longest_ = 0;
    std::vector<std::string> failures_;
};

// Where the chunk walk will find lengths, counts and names in a scene.
struct Sites {
    std::vector<std::size_t> lengths;  // offsets of 32-bit length fields
    std::vector<std::size_t> counts;   // offsets of 16-bit counts
    std::vector<std::size_t> names;    // offsets of the first byte of a NUL-terminated name
};

// Little-endian: the bytes 06 00 01 00 give 65,542. The caller must make sure that four bytes
// exist at `at`. The top byte is cast before the shift because 0x80 or more shifted by 24 does not
// fit an int.
uint32_t u32At(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t u16At(const Bytes& b, std::size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// Returns the offset just past the NUL. Without a NUL before `end` the result is end + 1, so
// callers must compare it with their limit before reading there.
std::size_t afterName(const Bytes& b, std::size_t at, std::size_t end) {
    while (at < end && b[at] != 0) ++at;
    return at + 1;
}

// Walks the sibling chunks in [at, end) and recurses into those with children, collecting offsets
// only. A chunk is a 2-byte id and a 4-byte length that includes these six bytes: one at 0 with
// length 16 has its data at 6 and its next sibling at 16.
void scanChunks(const Bytes& b, std::size_t at, std::size_t end, Sites& sites) {
    while (at + 6 <= end) {
        const uint16_t id = u16At(b, at);
        const uint32_t length = u32At(b, at + 2);
        // A length below the header's own six bytes cannot lead to the next chunk, and 0 would
        // keep the loop in place forever.
        if (length < 6) return;
        sites.lengths.push_back(at + 2);
        const std::size_t data = at + 6;
        // A chunk that claims more than its parent holds is clamped, so the nested walk stays
        // inside the bytes.
        const std::size_t stop = std::min<std::size_t>(end, at + length);
        switch (id) {
        case 0x4D4D:
        case 0x3D3D:
        case 0x4100:
        case 0xAFFF:
        case 0xA200:
            scanChunks(b, data, stop, sites);
            break;
        case 0x4000:
            sites.names.push_back(data);
            // The children follow the name. If the name has no NUL, the start lies past `stop` and
            // the nested walk ends at once.
            scanChunks(b, afterName(b, data, stop), stop, sites);
            break;
        case 0x4110:
        case 0x4140:
            // Recorded only when both bytes lie inside the chunk, since the corrupt mode writes to
            // `at` and `at + 1` unchecked.
            if (data + 2 <= stop) sites.counts.push_back(data);
            break;
        case 0x4120:
            if (data + 2 <= stop) {
                sites.counts.push_back(data);
                // Children come after the count and its 8-byte entries: a count of 3 puts them at
                // data + 26. A count too large for the chunk gives a start past `stop`, which
                // finds nothing.
                scanChunks(b, data + 2 + 8 * static_cast<std::size_t>(u16At(b, data)), stop, sites);
            }
            break;
        case 0x4130: {
            sites.names.push_back(data);
            // Here the count follows the name, so its offset depends on the name's length and is
            // checked before use.
            const std::size_t count = afterName(b, data, stop);
            if (count + 2 <= stop) sites.counts.push_back(count);
            break;
        }
        case 0xA000:
        case 0xA300:
            sites.names.push_back(data);
            break;
        default:
            break;
        }
        at += length;
    }
}

// The values index the kModes tables in PrintTo and caseName; a new or moved mode needs both
// tables changed in the same order.
enum class Mode { truncate, patch, corrupt };

struct SweepCase {
    std::size_t scene;
    Mode mode;
};

// googletest finds this by argument-dependent lookup and prints the scene and mode instead of the
// raw bytes of the struct.
void PrintTo(const SweepCase& c, std::ostream* os) {
    static const char* const kModes[] = {"cut", "patch", "corrupt"};
    *os << sweepScenes()[c.scene].name << " " << kModes[static_cast<int>(c.mode)];
}

class Sweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(Sweep, EveryRunKeepsItsPromise) {
    const SweepScene& s = sweepScenes()[GetParam().scene];
    Sweeper sweep;
    ASSERT_TRUE(sweep.ready());
    const Bytes& original = s.input.scene;

    // The scene as it is converts as expected, so the variants start from a
    // working conversion.
    {
        // A sandbox of its own keeps this run out of the sweep's tally, so the count of exit 1
        // below comes from cut scenes alone.
        checked::Sandbox box;
        const checked::Outcome o = box.run(s.input);
        ASSERT_EQ(o.status, s.expectedStatus) << o.console;
        ASSERT_EQ(o.problem, "") << o.console;
        ASSERT_NE(o.console.find(s.expectedText), std::string::npos) << o.console;
        // A complete file compiles against the graphics stand-in (once per scene).
        if (o.status == 0 && GetParam().mode == Mode::truncate) {
            testutil::TempDir dir;
            testutil::writeText(dir.file("scene.c"), o.output);
            std::string diagnostics;
            EXPECT_EQ(generated::compileWhole(dir.file("scene.c"), generated::parse(o.output), diagnostics), 0)
                << diagnostics;
        }
    }

    checked::Input in = s.input;
    switch (GetParam().mode) {
    case Mode::truncate:
        for (std::size_t length : positions(original.size())) {
            // positions() stops below the size, so the complete scene is never among the cuts;
            // length 0 gives an empty file.
            in.scene.assign(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length));
            sweep.run(in, "cut at " + std::to_string(length));
        }
        // A scene cut short is never taken for more than it is: some cuts
        // must stop with the error line.
        EXPECT_GT(sweep.statusCount(1), 0u);
        break;
    case Mode::patch:
        for (std::size_t at : positions(original.size())) {
            const uint8_t was = original[at];
            // The casts wrap at the ends: for 0x00 the neighbours are 0x01 and 0xFF, the 0 is
            // skipped as unchanged, and 0xFF runs twice. For 0x41 the values are 0x42, 0x40, 0x00
            // and 0xFF.
            for (uint8_t value : {static_cast<uint8_t>(was + 1), static_cast<uint8_t>(was - 1), uint8_t{0}, uint8_t{0xFF}}) {
                if (value == was) continue;
                in.scene[at] = value;
                sweep.run(in, "byte " + std::to_string(at) + " set to " + std::to_string(value));
            }
            // Undoes the patch so that each variant differs from the original in one byte, without
            // copying the scene for every position.
            in.scene[at] = was;
        }
        break;
    case Mode::corrupt: {
        Sites sites;
        // The offsets come from the original, and each variant below starts from it again, so they
        // stay valid.
        scanChunks(original, 0, original.size(), sites);
        // Without a length field the loops below would have nothing to change and the case would
        // pass without testing the chunks.
        ASSERT_FALSE(sites.lengths.empty());
        for (std::size_t at : sites.lengths) {
            // 0, 1 and 5 are shorter than a chunk header, 6 is a chunk without data, and the last
            // two are the largest signed and unsigned 32-bit values.
            for (uint32_t value : {0u, 1u, 5u, 6u, 0x7fffffffu, 0xffffffffu}) {
                in.scene = original;
                // Lowest byte first, as u32At reads it: 0x7fffffff is stored as FF FF FF 7F.
                for (int i = 0; i < 4; ++i) in.scene[at + i] = static_cast<uint8_t>(value >> (8 * i));
                sweep.run(in, "length at " + std::to_string(at) + " set to " + std::to_string(value));
            }
        }
        for (std::size_t at : sites.counts) {
            // Near 65,535 too: past the default tables, at the batched ones' limit.
            for (uint16_t value : {uint16_t{0}, uint16_t{0x8000}, uint16_t{0xfffe}, uint16_t{0xffff}}) {
                in.scene = original;
                in.scene[at] = static_cast<uint8_t>(value);
                in.scene[at + 1] = static_cast<uint8_t>(value >> 8);
                sweep.run(in, "count at " + std::to_string(at) + " set to " + std::to_string(value));
            }
        }
        for (std::size_t at : sites.names) {
            // The name runs to the end of the file, cut there or filled up.
            const std::size_t nul = afterName(original, at, original.size()) - 1;
            in.scene.assign(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(nul));
            sweep.run(in, "name at " + std::to_string(at) + " cut before its NUL");
            in.scene = original;
            std::fill(in.scene.begin() + static_cast<std::ptrdiff_t>(nul), in.scene.end(), uint8_t{'A'});
            sweep.run(in, "name at " + std::to_string(at) + " without NUL to the end");
        }
        // The last name variant left the scene overwritten; the texture runs need the intact one,
        // so that only the texture is at fault.
        in.scene = original;
        const Bytes& texture = s.input.texture;
        if (!s.input.textureName.empty()) {
            for (std::size_t length : positions(texture.size())) {
                in.texture.assign(texture.begin(), texture.begin() + static_cast<std::ptrdiff_t>(length));
                sweep.run(in, "texture cut at " + std::to_string(length));
            }
            // The first pair swaps the first two bytes: a file starting "BM" then starts "MB". A
            // named texture must hold at least one byte, as texture[0] is read here.
            for (const auto& magic : {std::pair<int, int>{texture.size() > 1 ? texture[1] : 0, texture[0]},
                                      std::pair<int, int>{0, 0}, std::pair<int, int>{'M', 'B'}}) {
                in.texture = texture;
                in.texture[0] = static_cast<uint8_t>(magic.first);
                if (in.texture.size() > 1) in.texture[1] = static_cast<uint8_t>(magic.second);
                sweep.run(in, "texture magic " + std::to_string(magic.first) + "," + std::to_string(magic.second));
            }
            for (std::size_t at : positions(texture.size())) {
                in.texture = texture;
                const uint8_t was = texture[at];
                for (uint8_t value : {static_cast<uint8_t>(was + 1), static_cast<uint8_t>(was - 1), uint8_t{0}, uint8_t{0xFF}}) {
                    if (value == was) continue;
                    in.texture[at] = value;
                    sweep.run(in, "texture byte " + std::to_string(at) + " set to " + std::to_string(value));
                }
            }
            // Header fields of every image kind set to extreme values.
            for (std::size_t at = 0; at + 4 <= std::min<std::size_t>(texture.size(), 56); at += 2) {
                for (uint32_t value : {0xffffu, 0x8000u, 0xffffffffu, 0x7fffffffu, 0u}) {
                    in.texture = texture;
                    // 0xffff and 0x8000 replace two bytes and leave the next two alone; the larger
                    // values and 0 replace four.
                    const int width = value > 0xffff || value == 0 ? 4 : 2;
                    for (int i = 0; i < width; ++i) in.texture[at + i] = static_cast<uint8_t>(value >> (8 * i));
                    sweep.run(in, "texture field at " + std::to_string(at) + " set to " + std::to_string(value));
                }
            }
            in.texture = texture;
        }
        break;
    }
    }
    sweep.report(s.name);
}

std::vector<SweepCase> allCases() {
    std::vector<SweepCase> out;
    for (std::size_t i = 0; i < sweepScenes().size(); ++i) {
        for (Mode m : {Mode::truncate, Mode::patch, Mode::corrupt}) out.push_back({i, m});
    }
    return out;
}

// googletest wants unique names made of letters, digits and underscores, so other characters are
// replaced. Scenes whose names differ only in such characters would collide.
std::string caseName(const ::testing::TestParamInfo<SweepCase>& info) {
    static const char* const kModes[] = {"cut", "patch", "corrupt"};
    std::string name = sweepScenes()[info.param.scene].name + "_" + kModes[static_cast<int>(info.param.mode)];
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// The names read like Scenes/Sweep.EveryRunKeepsItsPromise/example_cut, so one scene or mode can
// be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Scenes, Sweep, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
