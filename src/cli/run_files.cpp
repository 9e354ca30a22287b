/*
 * Turns the parsed options into an ordered list of the run's files and checks the command line
 * against it. The clash check compares each listed file with those before it, by resolved name and
 * then by file identity, and hands back the later file's message. The scene check works apart from
 * the list: it opens the source, reads two bytes and closes it again.
 */
#include "cli/run_files.h"

#include <memory>

#include "common/input.h"
#include "output/file_identity.h"
#include "output/resolved_name.h"
#include "reader/chunk_ids.h"

namespace vorla {

namespace {

// False when either identity cannot be had, so a match needs both.
[[nodiscard]] bool sameExistingFile(const char* a, const char* b) {
    FileIdentity x, y;
    return identityOfPath(a, x) && identityOfPath(b, y) && x == y;
}

// Two names of one file: the same name once resolved (links followed as far
// as they exist, "." and ".." taken out), which holds for files not made
// yet, or two names of one existing file (hard links).
[[nodiscard]] bool sameFile(const char* a, const char* b) {
    return resolvedName(a) == resolvedName(b) || sameExistingFile(a, b);
}

}  // namespace

std::vector<RunFile> runFiles(const Options& options) {
    // Order matters: each message speaks of the entries before its own, and the scene, being
    // first, needs none.
    std::vector<RunFile> files = {
        {std::nullopt, options.sourcePath, nullptr},
        {OutputRole::destination, options.destinationPath, "\nError: source and destination are the same file\n"},
    };
    if (options.headerPath != nullptr) {
        files.push_back({OutputRole::header, options.headerPath, "\nError: the header is the source or the destination file\n"});
    }
    if (!options.previewPath.empty()) {
        // The path borrows the string's buffer, so `options` must outlive the list unchanged.
        files.push_back({OutputRole::preview, options.previewPath.c_str(),
                         "\nError: the preview is the source, the destination or the header file\n"});
    }
    if (options.depfilePath != nullptr) {
        files.push_back({OutputRole::dependency, options.depfilePath,
                         "\nError: the dependency file is the source, the destination, the header or the preview file\n"});
    }
    return files;
}

const char* sameFileMessage(const Options& options) {
    const std::vector<RunFile> files = runFiles(options);
    // Starts at 1 because entry 0 has a null message, which would read as no clash. A header equal
    // to the scene is found at j = 2, i = 0.
    for (std::size_t j = 1; j < files.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            if (sameFile(files[i].path, files[j].path)) return files[j].sameAsEarlier;
        }
    }
    return nullptr;
}

bool sourceReadable(const Options& options, Console& con) {
    const std::unique_ptr<InputFile> probe(new InputFile());  // its buffer is large
    if (!probe->open(options.sourcePath)) {
        report(con, LineKind::error, "\nHey, no file!!!\n");
        return false;
    }
    uint16_t id = 0;
    const bool read = probe->readU16(id);
    probe->close();
    // A file shorter than two bytes fails the read and gets the same message as a wrong id.
    if (!read || id != chunk_id::kMain) {
        report(con, LineKind::error, "\nHey, that ain't no 3ds file!!\n");
        return false;
    }
    return true;
}

}  // namespace vorla
