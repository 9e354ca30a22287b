// Writes the fuzz seed corpus: one input per fixture scene, plus the bundled
// example scene with its texture.
//   vorla_make_corpus <source directory> <corpus directory>
#include <cstdio>
#include <string>

#include "checked_run.h"
#include "chosen_pictures.h"
#include "fixture_scenes.h"
#include "fuzz_input.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source directory> <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1], corpus = argv[2];
    auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = corpus + "/seed-" + name;
        if (!checked::writeBytes(path, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    };
    for (const fixtures::Fixture& f : fixtures::builtFixtures()) {
        // Inputs this large slow every mutation down; the sweep covers them.
        if (f.scene.size() + f.texture.size() > 32 * 1024) continue;
        put(f.name, fuzzinput::encode(f.options, f.scene, f.texture));
        // A quiet run with a declarations header: one that converts with
        // every kind of definition, one that fails after the first ones.
        if (f.name == "waypoints" || f.name == "bmp_texture" || f.name == "missing_texture") {
            std::vector<std::string> options = f.options;
            options.push_back("-q");
            put(f.name + "_quiet_header", fuzzinput::encode(options, f.scene, f.texture, true));
        }
        // A picture of the converted scene: drawn textured, with waypoints,
        // mirrored and clamped, lit by the scene's lights or baked, and not
        // written after a failed run.
        if (f.name == "waypoints" || f.name == "bmp_texture" || f.name == "missing_texture" || f.name == "box_options" ||
            f.name == "map_parameters" || f.name == "texture_as_picture" || f.name == "scene_lights" ||
            f.name == "baked_lights") {
            put(f.name + "_preview", fuzzinput::encode(f.options, f.scene, f.texture, false, true));
        }
        // A make rule naming the scene and its texture, and one that is not
        // written after a failed run.
        if (f.name == "bmp_texture" || f.name == "missing_texture" || f.name == "drawn_materials" ||
            f.name == "colon_texture" || f.name == "semicolon_texture") {
            put(f.name + "_depfile", fuzzinput::encode(f.options, f.scene, f.texture, false, false, true));
        }
        // With -g, every texel format of -f and the auto choice, drawn.
        if (f.name == "bmp_texture") {
            for (int choice = 1; choice <= 10; ++choice) {
                std::vector<std::string> options = f.options;
                options.push_back("-g:f3dex2");
                options.push_back(fuzzinput::formatOption(choice));
                put(f.name + "_" + std::string(fuzzinput::formatOption(choice) + 3),
                    fuzzinput::encode(options, f.scene, f.texture, false, true));
            }
        }
    }
    // One picture under several materials, in a palette format, with every
    // output beside the C file.
    for (const fixtures::Fixture& f : fixtures::builtFixtures()) {
        if (f.name != "shared_picture") continue;
        std::vector<std::string> options = f.options;
        options.push_back("-f:ci4");
        put(f.name + "_ci4_outputs", fuzzinput::encode(options, f.scene, f.texture, true, true, true));
    }
    // With -g and -f:auto, a picture that the chooser writes in each format.
    const auto skinScene = [](const std::string& fileName) {
        using namespace scene;
        return fixtures::wrap({material("Skin", fileName),
                               meshObject("Box", fixtures::boxVertices(20), fixtures::boxFaces(), fixtures::boxMaps(),
                                          {faceMaterial("Skin", fixtures::allFaces(12))})});
    };
    for (const pictures::ChosenFormatCase& c : pictures::chosenFormatCases()) {
        put(std::string("chosen_") + c.format,
            fuzzinput::encode({"-g:f3dex2", "-t", "-f:auto"}, skinScene("skin.png"), pictures::chosenFormatPng(c)));
    }
    // Each cause a hint line names, with and without -b: a PNG named .bmp,
    // a BMP of 8 bits without -t, a compressed BMP, a CEL cut short.
    {
        const image::Picture red{4, 4, std::vector<image::Rgba>(16, image::Rgba{200, 30, 30})};
        image::BmpOptions rle;
        rle.bitsPerPixel = 8;
        rle.compression = 1;
        scene::Bytes cel = fixtures::spreadCel(8, 8);
        cel.resize(cel.size() / 2);
        const struct {
            const char* name;
            std::string fileName;
            std::vector<std::string> options;
            scene::Bytes texture;
        } hints[] = {
            {"hint_png_named_bmp", "pic.bmp", {"-g:f3dex2", "-b"}, image::png(red)},
            {"hint_bmp8_without_t", "pic.bmp", {}, image::bmp8(4, 4, [](int i) { return image::Rgb{uint8_t(i), 9, 9}; },
                                                             [](int x, int y) { return uint8_t(x + y); })},
            {"hint_rle8", "pic.bmp", {"-b", "-t"}, image::bmp(4, 4, [](int, int) { return image::Rgb{1, 2, 3}; }, rle)},
            {"hint_cel_cut", "pic.cel", {"-g:f3dex", "-b", "-q"}, cel},
        };
        for (const auto& h : hints) put(h.name, fuzzinput::encode(h.options, skinScene(h.fileName), h.texture));
    }
    std::string scene, texture;
    if (!checked::readBytes(source + "/examples/scene.3ds", scene) ||
        !checked::readBytes(source + "/examples/crate.bmp", texture)) {
        std::fprintf(stderr, "cannot read the example scene under %s\n", source.c_str());
        return 1;
    }
    put("example", fuzzinput::encode({"-r"}, std::vector<uint8_t>(scene.begin(), scene.end()),
                                     std::vector<uint8_t>(texture.begin(), texture.end())));
    put("example_preview", fuzzinput::encode({"-r"}, std::vector<uint8_t>(scene.begin(), scene.end()),
                                             std::vector<uint8_t>(texture.begin(), texture.end()), false, true));
    return 0;
}
