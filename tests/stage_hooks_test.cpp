// The walk's stage hooks: what the readers hand on, and when, with no text
// written by the readers themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handler_harness.h"
#include "state/output_profile.h"

namespace {

using namespace scene;

// What the hooks were handed, in order: one line per call.
struct Recorder {
    static inline std::vector<std::string> calls;
    static inline std::vector<vorla::WrittenTexture> textures;

    static void objectRead(vorla::ConversionState& st, vorla::RegisteredObject& object) {
        const std::size_t k = static_cast<std::size_t>(&object - st.registry.objects.data());
        calls.push_back("object " + std::to_string(k) + " " + object.name + " material " +
                        std::to_string(object.material) + " faces " + std::to_string(st.object.faceCount));
    }
    static void textureDecoded(vorla::ConversionState&, const vorla::MaterialTexture& texture) {
        calls.push_back("texture " + std::to_string(texture.material) + " " + texture.name +
                        (texture.texture != nullptr ? " decoded" : " failed"));
        if (texture.texture != nullptr) textures.push_back(*texture.texture);
    }
    static void sceneEnded(vorla::ConversionState& st) {
        calls.push_back("end " + std::to_string(st.registry.objects.size()));
    }
    static constexpr vorla::StageHooks kHooks{objectRead, textureDecoded, sceneEnded};

    Recorder() {
        calls.clear();
        textures.clear();
    }
};

// A scene of every stage: a textured material, a mesh bound to it by the
// material list inside its face list, a waypoint, a second mesh whose name
// the first takes.
Bytes everyStage(const Chunk& end) {
    const Chunk faces = faceList({{0, 1, 2}}, {faceMaterial("Wood", {0})});
    std::vector<Chunk> subs{editor({material("Wood", "plain.tga"),
                                    object("Box", {triMesh({vertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), faces})}),
                                    meshObject("#lamp", {{5, 5, 5}}, {{0, 0, 0}}),
                                    meshObject("Box", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})})};
    if (end.id != 0) subs.push_back(end);
    return mainChunk(subs).bytes();
}

TEST(StageHooks, TheWalkHandsEachStageItsValuesAndNothingIsWritten) {
    const struct {
        const char* what;
        bool batched;  // -g reads a face list's material lists before its object stage
        Chunk end;
        std::vector<std::string> calls;
    } cases[] = {
        {"keyframer", false, keyframer(),
         {"texture 0 Wood decoded", "object 0 Box material 255 faces 1", "object 2 Box_2 material 255 faces 1",
          "end 3"}},
        {"clean end", false, Chunk(0),
         {"texture 0 Wood decoded", "object 0 Box material 255 faces 1", "object 2 Box_2 material 255 faces 1",
          "end 3"}},
        {"-g", true, keyframer(),
         {"texture 0 Wood decoded", "object 0 Box material 0 faces 1", "object 2 Box_2 material 255 faces 1",
          "end 3"}},
    };
    for (const auto& c : cases) {
        const Recorder recorder;
        harness::Harness h(c.batched ? vorla::outputProfileOf(vorla::Microcode::f3dex) : vorla::OutputProfile{});
        h.walk(everyStage(c.end), Recorder::kHooks);
        EXPECT_EQ(Recorder::calls, c.calls) << c.what;
        EXPECT_EQ(h.output(), "") << c.what;
        EXPECT_FALSE(h.st().walk.failed) << c.what << "\n" << h.console();
        ASSERT_EQ(Recorder::textures.size(), 1u) << c.what;
        EXPECT_EQ(Recorder::textures[0].size.width, 32u) << "the blank texture of a picture no reader takes";
        // Without -g the material list after the face list binds the object
        // once its stage is over.
        ASSERT_EQ(h.st().registry.objects.size(), 3u) << c.what;
        EXPECT_EQ(h.st().registry.objects[0].material, 0) << c.what;
    }
}

TEST(StageHooks, TheSceneEndsOnceAndNotAfterAnError) {
    const struct {
        const char* what;
        Bytes bytes;
        std::vector<std::string> calls;
    } cases[] = {
        {"keyframer, then more chunks",
         mainChunk({editor({}), keyframer(), editor({meshObject("Late", {{0, 0, 0}}, {{0, 0, 0}})})}).bytes(),
         {"end 0"}},
        {"an error before the end", mainChunk({editor({Chunk(0x4000, Bytes{'A'})})}).bytes(), {}},
        {"cut short of the main chunk's length",
         [] {
             Bytes b = mainChunk({editor({meshObject("Box", {{0, 0, 0}}, {{0, 0, 0}})})}).bytes();
             b.resize(b.size() - 4);
             // The object's chunks end early; its face list is cut with it.
             return b;
         }(),
         {}},
    };
    for (const auto& c : cases) {
        const Recorder recorder;
        harness::Harness h;
        h.walk(c.bytes, Recorder::kHooks);
        EXPECT_EQ(Recorder::calls, c.calls) << c.what << "\n" << h.console();
        EXPECT_EQ(h.output(), "") << c.what;
    }
}

TEST(StageHooks, AHandlerCalledWithoutHooksRegistersAndWritesNothing) {
    harness::Harness h;
    h.st().walk.hooks = nullptr;
    h.call(vorla::readObjectBlock, object("Box", {}));
    h.call(vorla::readVertexList, vertexList({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    h.call(vorla::readFaceList, faceList({{0, 1, 2}}));
    EXPECT_EQ(h.output(), "");
    ASSERT_EQ(h.st().registry.objects.size(), 1u);
    EXPECT_STREQ(h.st().registry.objects[0].name, "Box");
    EXPECT_EQ(h.st().tables.faces[0].c, 2);
}

}  // namespace
