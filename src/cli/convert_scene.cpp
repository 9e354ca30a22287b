#include "cli/convert_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "cli/declarations_header.h"
#include "emit/c_file.h"
#include "cli/dispatch.h"
#include "cli/make_rule.h"
#include "cli/preview_output.h"
#include "cli/run_files.h"
#include "output/file_identity.h"
#include "output/output_set.h"

namespace vorla {

namespace {

// The buffer of the make rule's and the declarations' writers.
constexpr std::size_t kRuleBufferBytes = 4096;

void printSummary(const ConversionState& st, Console& con) {
    if (st.stats.badMapCount != 0) {
        report(con, LineKind::trace, "\nBAD MAPS:%u\nTOTAL MAPS:%u", st.stats.badMapCount, st.stats.totalMapCount);
    }
    if (st.stats.badVertexCount != 0) {
        report(con, LineKind::trace, "\nBAD VTXS:%u", st.stats.badVertexCount);
    }
    if (st.profile.reportsListCost()) {
        const ListCost& gfx = st.stats.gfx;
        // The line ends the console, so what a makefile runs next starts a
        // line of its own.
        report(con, LineKind::trace, "\nGFX: %ld loads, %ld vertices, %ld triangle commands\n", static_cast<long>(gfx.loads),
                   static_cast<long>(gfx.vertices), static_cast<long>(gfx.triangleCommands));
    }
    if (st.keyframe.planned && !st.keyframe.poses.drawings.empty()) {
        // Each Mtx is 64 bytes: the posed matrices and every baked frame.
        const ScenePoses& poses = st.keyframe.poses;
        const std::size_t frames = poses.frames.size() / poses.drawings.size();
        report(con, LineKind::trace, "\nKEYS: %lu nodes, %lu frames, %lu bytes of matrices",
               static_cast<unsigned long>(poses.drawings.size()), static_cast<unsigned long>(frames),
               static_cast<unsigned long>(64 * (poses.posed.size() + poses.frames.size())));
    }
}

// The word an output's messages name it by.
const char* roleWord(OutputRole role) {
    switch (role) {
    case OutputRole::destination: return "destination";
    case OutputRole::header: return "header";
    case OutputRole::preview: return "preview";
    case OutputRole::dependency: return "dependency file";
    }
    return "output";
}

// What an output that cannot be written says: the picture, made whole at
// the end, says it cannot be created, as before.
void reportUnwritten(Console& con, const PlannedOutput& output) {
    report(con, LineKind::error, output.role == OutputRole::preview ? "\nError \"%s\" can't be created\n" : "\nError \"%s\" can't be written\n",
               output.path);
}

// An output whose rename would replace one of the textures the run read:
// its name, and the texture's, or null.
const char* textureReplaced(const ConversionState& st, const PlannedOutput& output) {
    FileIdentity replaced;
    if (!output.file.destinationIdentity(replaced)) return nullptr;
    return st.streams.textureFiles.find(replaced);
}

// The make rule of -M into its temporary file; false when a name cannot
// stand in a rule (said on the console) or the text could not be written.
[[nodiscard]] bool writeDepfile(const ConversionState& st, Console& con, PlannedOutput& depfile) {
    TextWriter rule(kRuleBufferBytes);
    rule.attach(depfile.file.file());
    std::string unnamed;
    if (!writeMakeRule(rule, st.options.destinationPath, st.options.sourcePath, st.streams.texturePaths, unnamed)) {
        report(con, LineKind::error, "\nError: \"%s\" cannot stand in a make rule\n", unnamed.c_str());
        rule.attach(nullptr);
        return false;
    }
    rule.flush();
    const bool written = !rule.failed();
    rule.attach(nullptr);
    return written;
}

// Whether the output of this role holds all it should, its last part
// written now: the C text and the declarations are complete, the picture and
// the make rule are written here, once the walk has recorded all they show.
[[nodiscard]] bool completeOutput(const ConversionState& st, Console& con, PlannedOutput& output, bool textWritten,
                                  bool headerWritten) {
    switch (output.role) {
    case OutputRole::destination: return textWritten;
    case OutputRole::header: return headerWritten;
    case OutputRole::preview: return writeScenePreview(st, output.file.file());
    case OutputRole::dependency: return writeDepfile(st, con, output);
    }
    return false;
}

// The end of a run that got as far as the walk. A complete conversion
// commits every output together; a failed walk commits the C text written
// until the failure and no other output. Nothing is committed when an
// output could not be written whole or would replace a texture the run read.
int finishOutputs(ConversionState& st, Console& con, OutputSet& outputs, TextWriter& declarations,
                  const RunSettings& settings) {
    st.streams.output.flush();
    const bool textWritten = !st.streams.output.failed();
    st.streams.output.attach(nullptr);
    const bool converted = !st.walk.failed;
    if (st.streams.declarations != nullptr) {
        st.streams.declarations = nullptr;
        writeHeaderClosing(declarations);
        declarations.flush();
    }
    const bool headerWritten = !declarations.failed();
    declarations.attach(nullptr);
    // The destination is planned first: a C text not written whole is said
    // even when the walk failed.
    if (!converted) outputs.keepOnly(OutputRole::destination);
    for (const auto& output : outputs.outputs()) {
        if (output->file.file() == nullptr) continue;  // left out
        if (!completeOutput(st, con, *output, textWritten, headerWritten)) {
            outputs.abandon();
            reportUnwritten(con, *output);
            return kExitConversionFailed;
        }
    }
    for (const auto& output : outputs.outputs()) {
        if (output->file.file() == nullptr) continue;  // left out
        if (const char* texture = textureReplaced(st, *output)) {
            outputs.abandon();
            report(con, LineKind::error, "\nError: %s \"%s\" is the texture \"%s\"\n", roleWord(output->role), output->path, texture);
            return kExitConversionFailed;
        }
    }
    PlannedOutput* failed = outputs.close();
    if (failed == nullptr) failed = outputs.rename(settings.betweenRenames, settings.renameFile);
    if (failed != nullptr) {
        reportUnwritten(con, *failed);
        return kExitConversionFailed;
    }
    return converted ? kExitConverted : kExitConversionFailed;
}

// The conversion once the state is made: tables, outputs, header, walk,
// summary, commit.
int convert(ConversionState& st, Console& con, const RunSettings& settings) {
    const TableHolder tables(st);
    if (st.tables.failedRequests != 0) fail(st, "Not enough CONV MEM (%d)", st.tables.failedRequests);

    if (!st.streams.input.open(st.options.sourcePath)) {
        report(con, LineKind::error, "\nError \"%s\" can't be opened\n", st.options.sourcePath);
        return kExitConversionFailed;
    }
    // Every output is written to a temporary file beside it, made before
    // the walk, and committed together at the end (output/output_set.h).
    OutputSet outputs;
    for (const RunFile& file : runFiles(st.options)) {
        if (file.role) outputs.plan(*file.role, file.path);
    }
    st.record.active = outputs.find(OutputRole::preview) != nullptr;
    std::vector<std::string> removed;
    LockWait wait;
    wait.limitSeconds = settings.lockWaitSeconds;
    wait.announce = [&] {
        report(con, LineKind::warning, "\nWaiting for another VORLA run on \"%s\"\u2026\n", st.options.destinationPath);
        con.flush();
    };
    PlannedOutput* notMade = outputs.open(removed, wait);
    if (outputs.lockTimedOut()) {
        report(con, LineKind::error, "\nError: gave up waiting for another VORLA run on \"%s\" after %u seconds\n",
               st.options.destinationPath, settings.lockWaitSeconds);
        st.streams.input.close();
        return kExitConversionFailed;
    }
    for (const std::string& path : outputs.restored()) {
        report(con, LineKind::warning, "\nWarning \"%s\" is put back as it was before a stopped run\n", path.c_str());
    }
    for (const std::string& path : removed) {
        report(con, LineKind::warning, "\nWarning \"%s\" is a temporary file that a stopped run left; it is removed\n", path.c_str());
    }
    if (notMade != nullptr) {
        report(con, LineKind::error, "\nError \"%s\" can't be created\n", notMade->path);
        st.streams.input.close();
        return kExitConversionFailed;
    }
    TextWriter declarations(kRuleBufferBytes);
    if (PlannedOutput* header = outputs.find(OutputRole::header)) {
        declarations.attach(header->file.file());
        writeHeaderOpening(declarations, headerGuard(st.options.prefix, st.options.headerPath));
        st.streams.declarations = &declarations;
    }
    // A scene whose stamp cannot be taken is read unchecked, as before.
    (void)st.streams.sceneStamp.take(st.streams.input.descriptor(), st.options.sourcePath);
    if (settings.afterFilesOpened) settings.afterFilesOpened();
    st.streams.output.attach(outputs.find(OutputRole::destination)->file.file());
    writeOutputHeader(st.streams.output, st.options.destinationPath, st.profile.microcode);

    // Room for every object the scene may register, taken once.
    st.registry.objects.reserve(kMaxObjects);
    CFileWriter file(st.streams.output, st.streams.declarations, st.options.prefix, st.options.destinationPath,
                     st.profile.outputBaseNameMax());
    st.streams.file = &file;
    walkScene(st);
    st.streams.file = nullptr;

    printSummary(st, con);
    const int status = finishOutputs(st, con, outputs, declarations, settings);
    st.streams.input.close();
    return status;
}

}  // namespace

int convertScene(const Options& options, const OutputProfile& profile, Console& con, const RunSettings& settings) {
    // A fresh state for every conversion: nothing of an earlier one is
    // carried over, and no field needs setting back.
    const std::unique_ptr<ConversionState> state(new ConversionState(profile));
    ConversionState& st = *state;
    st.options = options;
    st.streams.console = &con;
    st.tables.allocator = settings.allocator;
    return convert(st, con, settings);
}

}  // namespace vorla
