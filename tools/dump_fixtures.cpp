// Writes every fixture scene of the suite into a folder of its own, with the
// texture file it names, for tools/compare_builds.sh:
//   vorla_dump_fixtures <folder>
// gives <folder>/<fixture>/scene.3ds (and the texture under its name).
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "checked_run.h"
#include "fixture_scenes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    ::mkdir(root.c_str(), 0777);
    for (const fixtures::Fixture& f : fixtures::builtFixtures()) {
        const std::string dir = root + "/" + f.name;
        ::mkdir(dir.c_str(), 0777);
        bool ok = checked::writeBytes(dir + "/scene.3ds", f.scene.data(), f.scene.size());
        if (!f.textureName.empty() && !f.texture.empty())
            ok = ok && checked::writeBytes(dir + "/" + f.textureName, f.texture.data(), f.texture.size());
        if (!ok) {
            std::fprintf(stderr, "cannot write %s\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
