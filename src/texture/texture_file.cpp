/*
 * Turns the texture name a scene gives into an open file and records in st.streams what was found.
 * Both public functions go through locateTextureFile(), which has joinPath() build one candidate
 * path after another in the caller's buffer and stops at the first that opens, so the buffer names
 * the file only after a true result. identifyTextureFile() records the file's identity alone and
 * closes it, while openTextureFile() also records the path and leaves the file open for its
 * caller.
 */
#include "texture/texture_file.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <strings.h>

namespace vorla {

namespace {

constexpr std::size_t kPathMax = 4096;

// base + "/" + name with every '\' as '/'; false when it does not fit.
[[nodiscard]] bool joinPath(const char* base, const char* name, char* out) {
    std::size_t n = 0;
    // A leading '\' counts as absolute too, since it is written out as '/'. An empty base must add
    // no separator, or "wood.tga" would become "/wood.tga".
    if (name[0] != '/' && name[0] != '\\' && base[0] != '\0') {
        const std::size_t b = std::strlen(base);
        // Keeps room for the separator and the terminator: a base of 4,094 bytes still passes and
        // leaves space for the '\0' alone, one of 4,095 is refused.
        if (b + 1 >= kPathMax) return false;
        std::memcpy(out, base, b);
        n = b;
        out[n++] = '/';
    }
    for (const char* p = name; *p != '\0'; ++p) {
        if (n + 1 >= kPathMax) return false;
        out[n++] = *p == '\\' ? '/' : *p;
    }
    out[n] = '\0';
    return true;
}

// Each opener leaves the name it opened the file under in `opened`.
[[nodiscard]] bool openCaseInsensitive(const char* path, InputFile& file, char* opened) {
    char directory[kPathMax];
    std::strcpy(directory, path);
    char* slash = std::strrchr(directory, '/');
    const char* leaf = path;
    if (slash != nullptr) {
        // Points into path rather than directory, whose copy is cut below: for "/wood.tga" the cut
        // falls on the 'w', so that "/" remains to be opened.
        leaf = path + (slash - directory) + 1;
        if (slash == directory) {
            slash[1] = '\0';
        } else {
            *slash = '\0';
        }
    } else {
        std::strcpy(directory, ".");
    }
    if (*leaf == '\0') return false;
    DIR* dir = ::opendir(directory);
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, leaf) != 0) continue;
        // With no '/' in path the "." serves opendir() only, and the file is opened as plain
        // "Wood.tga"; a path written "./wood.tga" has a slash and keeps its "./".
        if (joinPath(std::strcmp(directory, ".") == 0 && slash == nullptr ? "" : directory, entry->d_name, opened) &&
            file.open(opened)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

[[nodiscard]] bool openUnder(const char* base, const char* upperName, const char* originalName, InputFile& file, char* opened) {
    if (joinPath(base, upperName, opened) && file.open(opened)) return true;
    if (joinPath(base, originalName, opened) && file.open(opened)) return true;
    // A buffer apart from opened, because openCaseInsensitive() still compares entries with the
    // end of path while it writes candidates to opened.
    char path[kPathMax];
    return joinPath(base, originalName, path) && openCaseInsensitive(path, file, opened);
}

// The scene's directory ("" when it lies in the current one); false when
// it does not fit.
bool sceneDirectory(const ConversionState& st, char (&directory)[kPathMax]) {
    const char* source = st.options.sourcePath != nullptr ? st.options.sourcePath : "";
    const char* slash = std::strrchr(source, '/');
    directory[0] = '\0';
    if (slash == nullptr) return true;  // the source lies in the current directory
    // A scene right under the root keeps its slash: "/room" gives "/", while "maps/room" gives
    // "maps".
    const std::size_t n = slash == source ? 1 : static_cast<std::size_t>(slash - source);
    if (n >= kPathMax) return false;
    std::memcpy(directory, source, n);
    directory[n] = '\0';
    return true;
}

bool openSpellingsUnder(const char* base, const std::string& name, InputFile& file, char* opened) {
    return openUnder(base, upperCasedTextureName(name).c_str(), name.c_str(), file, opened);
}

bool locateTextureFile(const ConversionState& st, const std::string& name, InputFile& file, char* opened) {
    if (name.empty()) return false;
    char directory[kPathMax];
    const bool inDirectory = sceneDirectory(st, directory);
    if (openSpellingsUnder("", name, file, opened)) return true;
    if (inDirectory && directory[0] != '\0' && openSpellingsUnder(directory, name, file, opened)) return true;
    // A path the scene's author had (C:\maps\wood.tga, ..\maps\wood.tga):
    // its file name beside the scene.
    const std::size_t slash = name.find_last_of("/\\");
    // Without a separator the name is its own last part and has been tried already; with one at
    // the end nothing is left to look for.
    if (slash == std::string::npos || slash + 1 >= name.size() || !inDirectory) return false;
    return openSpellingsUnder(directory, name.substr(slash + 1), file, opened);
}

}  // namespace

std::string upperCasedTextureName(const std::string& name) {
    std::string upper = name;
    // The limit counts bytes of the whole name, directories included: "textures/wallpaper.bmp"
    // becomes "TEXTURES/WALLPAPer.bmp".
    for (std::size_t i = 0; i < upper.size() && i < kUpperCasedTextureNameBytes; ++i) {
        if (upper[i] >= 'a' && upper[i] <= 'z') upper[i] = static_cast<char>(upper[i] - 32);
    }
    return upper;
}

void identifyTextureFile(ConversionState& st, const char* shownName, const std::string& wholeName) {
    char opened[kPathMax];
    InputFile file;
    if (!locateTextureFile(st, wholeName, file, opened)) return;
    FileIdentity identity;
    if (identityOfDescriptor(file.descriptor(), identity)) st.streams.textureFiles.add(identity, shownName);
    file.close();
}

bool openTextureFile(ConversionState& st, const char* shownName, const std::string& wholeName, InputFile& file,
                     FileIdentity* opened) {
    char path[kPathMax];
    if (!locateTextureFile(st, wholeName, file, path)) return false;
    FileIdentity identity;
    const bool identified = identityOfDescriptor(file.descriptor(), identity);
    if (identified) st.streams.textureFiles.add(identity, shownName);
    if (opened != nullptr) *opened = identified ? identity : FileIdentity{};
    std::vector<std::string>& paths = st.streams.texturePaths;
    std::vector<FileIdentity>& files = st.streams.texturePathFiles;
    if (std::find(paths.begin(), paths.end(), path) != paths.end()) return true;
    // With -g a file reached under another name before is named once.
    if (identified && st.profile.picturesShared() && std::find(files.begin(), files.end(), identity) != files.end()) {
        return true;
    }
    paths.emplace_back(path);
    // Pushed even without an identity, so that one index stands for the same file in both vectors.
    files.push_back(identified ? identity : FileIdentity{});
    return true;
}

}  // namespace vorla
