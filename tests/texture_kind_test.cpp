// The reader a texture map's file name selects.
#include <gtest/gtest.h>

#include "texture/texture_kind.h"

namespace {

using vorla::TextureKind;

TEST(TextureKind, ExtensionOfTheFileNamePartSelectsTheReader) {
    const struct {
        const char* name;
        TextureKind plain, withDecoded;  // without and with option -t
    } cases[] = {
        {"BRICK.CEL", TextureKind::cel, TextureKind::cel},
        {"brick.cel", TextureKind::cel, TextureKind::cel},
        {"WALL.BMP", TextureKind::bmp, TextureKind::bmp},
        // Longer than the 8.3 form, two dots, a path in front.
        {"long_wooden_planks.bmp", TextureKind::bmp, TextureKind::bmp},
        {"a.b.cel", TextureKind::cel, TextureKind::cel},
        {".\\SpiderTex.jpg", TextureKind::none, TextureKind::decoded},
        {"maps/stone.Png", TextureKind::none, TextureKind::decoded},
        {"C:\\art\\v1.2\\sky.tga", TextureKind::none, TextureKind::decoded},
        {"photo.jpeg", TextureKind::none, TextureKind::decoded},
        {"photo.JPE", TextureKind::none, TextureKind::decoded},
        // Only the first three characters of the extension count.
        {"wall.cels", TextureKind::cel, TextureKind::cel},
        {"wall.bmpx", TextureKind::bmp, TextureKind::bmp},
        // The last dot decides, and only within the file-name part.
        {"a.cel.txt", TextureKind::none, TextureKind::none},
        {"dir.x/name", TextureKind::none, TextureKind::none},
        {"dir.bmp\\name", TextureKind::none, TextureKind::none},
        {"textures.cel/", TextureKind::none, TextureKind::none},
        {"NAME.", TextureKind::none, TextureKind::none},
        {"x.bm", TextureKind::none, TextureKind::none},
        {"x.jp", TextureKind::none, TextureKind::none},
        {"NAME", TextureKind::none, TextureKind::none},
        {"", TextureKind::none, TextureKind::none},
        {".cel", TextureKind::cel, TextureKind::cel},
        {"wall.gif", TextureKind::none, TextureKind::none},
        {"wall.ce1", TextureKind::none, TextureKind::none},
        // Not letters that upper-case to the extension.
        {"wall.\xc3\xa7" "el", TextureKind::none, TextureKind::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorla::textureKind(c.name, false), c.plain) << c.name;
        EXPECT_EQ(vorla::textureKind(c.name, true), c.withDecoded) << c.name << " with -t";
    }
}

}  // namespace
