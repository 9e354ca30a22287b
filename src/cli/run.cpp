#include "cli/run.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

#include "common/names.h"
#include "cli/declarations_header.h"
#include "cli/dispatch.h"
#include "cli/make_rule.h"
#include "cli/preview_output.h"
#include "cli/screen.h"
#include "geometry/orientation.h"
#include "output/file_identity.h"
#include "output/output_set.h"
#include "output/resolved_name.h"
#include "preview/target.h"

namespace vorla {

namespace {

constexpr std::size_t kConsoleBufferBytes = 4096;

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

void copyCut(char* out, const char* text, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && text[n] != '\0') {
        out[n] = text[n];
        ++n;
    }
    out[n] = '\0';
}

enum class ParseResult { ok, syntaxError, invalidParameter, invalidName, formatWithoutMicrocode, help, version };

// -q, whose letter is the argument's second character like every option's;
// it counts wherever it stands, also after an argument that stops the run.
bool isQuietOption(const char* arg) { return arg[0] == '-' && lowerAscii(arg[1]) == 'q'; }

ParseResult parseArguments(ConversionState& st, int argc, const char* const* argv, const char*& offending) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        offending = arg;
        if (arg[0] != '-') {
            // The first names the scene, the last the destination; the
            // names between them are kept to be warned of.
            if (st.options.sourcePath == nullptr) {
                st.options.sourcePath = arg;
            } else {
                if (st.options.destinationPath != nullptr) st.options.ignoredPaths.push_back(st.options.destinationPath);
                st.options.destinationPath = arg;
            }
            continue;
        }
        if (std::strcmp(arg, "--help") == 0) return ParseResult::help;
        if (std::strcmp(arg, "--version") == 0) return ParseResult::version;
        switch (lowerAscii(arg[1])) {
        case 'c':
            st.options.flags |= kOptionCentre;
            break;
        case 'r':
            st.options.swapAxes = true;
            break;
        case 't':
            st.options.convertModernTextures = true;
            break;
        case 'q':
            st.options.quiet = true;
            break;
        case 'h':
            return ParseResult::help;
        case 'g': {
            // -g:NAME; a missing or unknown NAME is reported with the whole argument.
            Microcode microcode = Microcode::none;
            if (arg[2] != ':' || !microcodeNamed(arg + 3, microcode)) return ParseResult::invalidName;
            st.profile = outputProfileOf(microcode);
            break;
        }
        case 'f':
            // -f:NAME, like -g: a missing or unknown NAME is reported whole.
            if (arg[2] != ':') return ParseResult::invalidName;
            st.options.formatOption = arg;
            if (sameLettersAnyCase(arg + 3, "auto")) {
                st.options.formatForced = false;
            } else if (textureFormatNamed(arg + 3, st.options.forcedFormat)) {
                st.options.formatForced = true;
            } else {
                return ParseResult::invalidName;
            }
            break;
        case 'd':
            if (arg[2] != ':' || arg[3] == '\0') return ParseResult::syntaxError;
            st.options.headerPath = arg + 3;
            break;
        case 'm':
            if (arg[2] != ':' || arg[3] == '\0') return ParseResult::syntaxError;
            st.options.depfilePath = arg + 3;
            break;
        case 'v': {
            if (arg[2] != ':') return ParseResult::syntaxError;
            const std::optional<PreviewTarget> target = parsePreviewTarget(arg + 3);
            if (!target) return ParseResult::syntaxError;
            st.options.previewPath = target->path;
            st.options.previewWidth = target->width;
            st.options.previewHeight = target->height;
            break;
        }
        case 'p':
            if (arg[2] != ':') return ParseResult::syntaxError;
            st.options.prefixGiven = true;
            copyCut(st.options.prefix, arg + 3, 32);
            makeIdentifier(st.options.prefix);
            break;
        case 's': {
            if (arg[2] == ':') {
                float value;
                if (!parseNumber(arg, 3, value)) return ParseResult::syntaxError;
                st.options.flags |= kOptionScaleAny;
                st.options.scaleX = st.options.scaleY = st.options.scaleZ = value;
                break;
            }
            if (arg[2] == '\0' || arg[3] != ':') return ParseResult::syntaxError;
            const char axis = lowerAscii(arg[2]);
            if (axis != 'x' && axis != 'y' && axis != 'z') return ParseResult::syntaxError;
            float value;
            if (!parseNumber(arg, 4, value)) return ParseResult::syntaxError;
            if (axis == 'x') {
                st.options.flags |= kOptionScaleX;
                st.options.scaleX = value;
            } else if (axis == 'y') {
                st.options.flags |= kOptionScaleY;
                st.options.scaleY = value;
            } else {
                st.options.flags |= kOptionScaleZ;
                st.options.scaleZ = value;
            }
            break;
        }
        default:
            return ParseResult::invalidParameter;
        }
    }
    st.options.mirrored = mirrorsMesh(st.options.scaleX, st.options.scaleY, st.options.scaleZ, st.options.swapAxes);
    if (st.options.formatOption != nullptr && !st.profile.textureFormats) {
        offending = st.options.formatOption;
        return ParseResult::formatWithoutMicrocode;
    }
    return ParseResult::ok;
}

// One file of the settings echo, when it was named: "\n<label>:[<name>]".
void echoFile(Console& con, const char* label, const char* path) {
    if (path != nullptr) report(con, LineKind::trace, "\n%s:[%s]", label, echoedName(path).c_str());
}

void echoSettings(const ConversionState& st, Console& con) {
    echoFile(con, "SRC", st.options.sourcePath);
    echoFile(con, "DEST", st.options.destinationPath);
    echoFile(con, "Header", st.options.headerPath);
    echoFile(con, "Depfile", st.options.depfilePath);
    if (!st.options.previewPath.empty()) echoFile(con, "Preview", st.options.previewPath.c_str());
    if (st.options.prefixGiven) report(con, LineKind::trace, "\nPREFIX:[%s]", st.options.prefix);
    if (st.options.flags & kOptionCentre) report(con, LineKind::trace, "\nAuto-Center Mode");
    if (st.options.flags & kOptionScaleX) report(con, LineKind::trace, "\nScale-X:%f", static_cast<double>(st.options.scaleX));
    if (st.options.flags & kOptionScaleY) report(con, LineKind::trace, "\nScale-Y:%f", static_cast<double>(st.options.scaleY));
    if (st.options.flags & kOptionScaleZ) report(con, LineKind::trace, "\nScale-Z:%f", static_cast<double>(st.options.scaleZ));
    if (st.options.swapAxes) report(con, LineKind::trace, "\nRotate Mesh (-90)");
    if (st.options.convertModernTextures) report(con, LineKind::trace, "\nConvert PNG/TGA/JPG Textures");
    if (st.profile.echoesMicrocode) report(con, LineKind::trace, "\nDisplay lists for %s", microcodeName(st.profile.microcode));
    report(con, LineKind::trace, "\n");
}

// The usage text; a help request gets it without its first line and with
// the licence at its end.
void printUsage(Console& con, const char* programName, bool paramsMissing) {
    if (paramsMissing) report(con, LineKind::report, "\nInsufficient Params:\n\n");
    report(con, LineKind::report, "\tUsage: %s [options] <mesh.3ds> <mesh.c>\n", programName);
    report(con, LineKind::report, "\n\toptions:-\n");
    report(con, LineKind::report, "\t-p:NAME Prefix every generated identifier with NAME\n");
    report(con, LineKind::report, "\t-c Center each object on the average of its vertices\n");
    report(con, LineKind::report, "\t-s:N Scale X, Y and Z by N\n");
    report(con, LineKind::report, "\t-sx:N Scale X by N\n");
    report(con, LineKind::report, "\t-sy:N Scale Y by N\n");
    report(con, LineKind::report, "\t-sz:N Scale Z by N\n");
    report(con, LineKind::report, "\t-r Swap the Y and Z axes (3ds axes to the game's)\n");
    report(con, LineKind::report, "\t-t Convert PNG/TGA/JPG textures too\n");
    report(con, LineKind::report, "\t-g:f3d|f3dex|f3dex2 Batched display lists for that microcode (for a new game)\n");
    report(con, LineKind::report, "\t-f:auto|rgba16|rgba32|ia16|ia8|ia4|i8|i4|ci8|ci4 Texel format with -g (default auto)\n");
    report(con, LineKind::report, "\t-d:FILE.h Also write a header declaring what the C file defines\n");
    report(con, LineKind::report, "\t-M:FILE.d Also write a make rule naming the scene and its textures\n");
    report(con, LineKind::report, "\t-v:FILE.png[,WxH] Also write a picture of the converted scene (640x480 by default)\n");
    report(con, LineKind::report, "\t-q Print only warnings and errors\n");
    report(con, LineKind::report, "\t-h, --help Print this text\n");
    report(con, LineKind::report, "\t--version Print the version\n");
    if (!paramsMissing) report(con, LineKind::report, "\n\tMIT License, Copyright (c) 2026 The VORLA developers (see LICENSE)\n");
}

void printBanner(Console& con, bool colour) {
    TextScreen screen;
    screen.print(0, kBannerLine);
    highlightOnScreen(screen, "VORLA");
    if (colour) {
        // The colour codes pass as they are.
        reportText(con, LineKind::trace, renderAnsi(screen, 0, static_cast<int>(std::strlen(kBannerLine)) - 1).c_str());
        report(con, LineKind::trace, "\n");
    } else {
        reportText(con, LineKind::trace, kBannerLine);
    }
}

bool sameExistingFile(const char* a, const char* b) {
    FileIdentity x, y;
    return identityOfPath(a, x) && identityOfPath(b, y) && x == y;
}

// Two names of one file: the same name once resolved (links followed as far
// as they exist, "." and ".." taken out), which holds for files not made
// yet, or two names of one existing file (hard links).
bool sameFile(const char* a, const char* b) { return resolvedName(a) == resolvedName(b) || sameExistingFile(a, b); }

// The files a run reads and writes, in the order they are compared: each
// must differ from every one before it, or the run is refused with its
// message before anything is written.
struct RunFile {
    const char* path;
    const char* sameAsEarlier;  // the message when it names an earlier file
};

std::vector<RunFile> runFiles(const ConversionState& st) {
    std::vector<RunFile> files = {
        {st.options.sourcePath, nullptr},
        {st.options.destinationPath, "\nError: source and destination are the same file\n"},
    };
    if (st.options.headerPath != nullptr) {
        files.push_back({st.options.headerPath, "\nError: the header is the source or the destination file\n"});
    }
    if (!st.options.previewPath.empty()) {
        files.push_back(
            {st.options.previewPath.c_str(), "\nError: the preview is the source, the destination or the header file\n"});
    }
    if (st.options.depfilePath != nullptr) {
        files.push_back({st.options.depfilePath,
                         "\nError: the dependency file is the source, the destination, the header or the preview file\n"});
    }
    return files;
}

// The message of the first file that names an earlier one, or null.
const char* sameFileMessage(const ConversionState& st) {
    const std::vector<RunFile> files = runFiles(st);
    for (std::size_t j = 1; j < files.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            if (sameFile(files[i].path, files[j].path)) return files[j].sameAsEarlier;
        }
    }
    return nullptr;
}

// Source check: the file must open and begin with the main chunk's id.
int checkSource(ConversionState& st, Console& con) {
    InputFile& probe = st.streams.input;
    if (!probe.open(st.options.sourcePath)) {
        report(con, LineKind::error, "\nHey, no file!!!\n");
        return kExitNotConverted;
    }
    uint16_t id = 0;
    const bool read = probe.readU16(id);
    probe.close();
    if (!read || id != 0x4D4D) {
        report(con, LineKind::error, "\nHey, that ain't no 3ds file!!\n");
        return kExitNotConverted;
    }
    return kExitConverted;
}

void printSummary(const ConversionState& st, Console& con) {
    if (st.stats.badMapCount != 0) {
        report(con, LineKind::trace, "\nBAD MAPS:%u\nTOTAL MAPS:%u", st.stats.badMapCount, st.stats.totalMapCount);
    }
    if (st.stats.badVertexCount != 0) {
        report(con, LineKind::trace, "\nBAD VTXS:%u", st.stats.badVertexCount);
    }
    if (st.profile.reportsListCost) {
        const ListCost& gfx = st.stats.gfx;
        // The line ends the console, so what a makefile runs next starts a
        // line of its own.
        report(con, LineKind::trace, "\nGFX: %ld loads, %ld vertices, %ld triangle commands\n", static_cast<long>(gfx.loads),
                   static_cast<long>(gfx.vertices), static_cast<long>(gfx.triangleCommands));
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
bool writeDepfile(const ConversionState& st, Console& con, PlannedOutput& depfile) {
    TextWriter rule(kConsoleBufferBytes);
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

// The end of a run that got as far as the walk. A complete conversion
// commits every output together; a failed walk commits the C text written
// until the failure and no other output. Nothing is committed when an
// output could not be written whole or would replace a texture the run read.
int finishOutputs(ConversionState& st, Console& con, OutputSet& outputs, TextWriter& declarations,
                  const RunSettings& settings) {
    st.streams.output.flush();
    const bool written = !st.streams.output.failed();
    st.streams.output.attach(nullptr);
    const bool converted = st.walk.errorFlag == 0;
    if (st.streams.declarations != nullptr) {
        st.streams.declarations = nullptr;
        writeHeaderClosing(declarations);
        declarations.flush();
    }
    const bool headerWritten = !declarations.failed();
    declarations.attach(nullptr);
    PlannedOutput& destination = *outputs.find(OutputRole::destination);
    if (!written) {
        outputs.abandon();
        reportUnwritten(con, destination);
        return kExitConversionFailed;
    }
    if (!converted) {
        outputs.keepOnly(OutputRole::destination);
    } else if (PlannedOutput* header = outputs.find(OutputRole::header); header != nullptr && !headerWritten) {
        outputs.abandon();
        reportUnwritten(con, *header);
        return kExitConversionFailed;
    } else if (PlannedOutput* preview = outputs.find(OutputRole::preview);
               preview != nullptr && !writeScenePreview(st, preview->file.file())) {
        outputs.abandon();
        reportUnwritten(con, *preview);
        return kExitConversionFailed;
    } else if (PlannedOutput* depfile = outputs.find(OutputRole::dependency);
               depfile != nullptr && !writeDepfile(st, con, *depfile)) {
        outputs.abandon();
        reportUnwritten(con, *depfile);
        return kExitConversionFailed;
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
    if (failed == nullptr) failed = outputs.rename(settings.betweenRenames);
    if (failed != nullptr) {
        reportUnwritten(con, *failed);
        return kExitConversionFailed;
    }
    return converted ? kExitConverted : kExitConversionFailed;
}

int convert(ConversionState& st, Console& con, const RunSettings& settings) {
    st.walk.errorFlag = 0;
    const TableHolder tables(st);
    if (st.walk.errorFlag != 0) report(con, LineKind::error, "Not enough CONV MEM (%d)", st.walk.errorFlag);
    st.registry.waypointCount = 0;
    st.registry.objectCount = 0;
    st.registry.nameListLength = 0;
    st.registry.materialCount = 0;
    if (st.tables.objectMaterial != nullptr) std::memset(st.tables.objectMaterial, kNoMaterial, kMaxObjects);
    for (int16_t& w : st.registry.registeredWaypoint) w = -1;
    for (bool& left : st.registry.leftOut) left = false;

    if (!st.streams.input.open(st.options.sourcePath)) {
        report(con, LineKind::error, "\nError \"%s\" can't be opened\n", st.options.sourcePath);
        return kExitConversionFailed;
    }
    // Every output is written to a temporary file beside it, made before
    // the walk, and committed together at the end (output/output_set.h).
    st.record.active = !st.options.previewPath.empty();
    OutputSet outputs;
    outputs.plan(OutputRole::destination, st.options.destinationPath);
    if (st.options.headerPath != nullptr) outputs.plan(OutputRole::header, st.options.headerPath);
    if (st.record.active) outputs.plan(OutputRole::preview, st.options.previewPath.c_str());
    if (st.options.depfilePath != nullptr) outputs.plan(OutputRole::dependency, st.options.depfilePath);
    std::vector<std::string> removed;
    PlannedOutput* notMade = outputs.open(removed);
    for (const std::string& path : removed) {
        report(con, LineKind::warning, "\nWarning \"%s\" is a temporary file that a stopped run left; it is removed\n", path.c_str());
    }
    if (notMade != nullptr) {
        report(con, LineKind::error, "\nError \"%s\" can't be created\n", notMade->path);
        st.streams.input.close();
        return kExitConversionFailed;
    }
    TextWriter declarations(kConsoleBufferBytes);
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
    st.object.vertexCount = 0;
    st.object.faceCount = 0;

    walkScene(st);

    printSummary(st, con);
    const int status = finishOutputs(st, con, outputs, declarations, settings);
    st.streams.input.close();
    return status;
}

}  // namespace

std::string echoedName(const char* argument) { return std::string(argument, ::strnlen(argument, kEchoedNameMax)); }

bool parseNumber(const char* text, int start, float& value) {
    const char* p = text + start;
    for (int skipped = 0; skipped < 32 && *p == ' '; ++skipped) ++p;
    const char* numberStart = p;
    if (*p == '-' || *p == '+') ++p;
    const char* integerStart = p;
    while (*p >= '0' && *p <= '9') ++p;
    const char* integerEnd = p;
    // The '.' may end the number ("2." is 2.0) but not stand alone.
    bool fractionDigits = false;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') {
            ++p;
            fractionDigits = true;
        }
    }
    if (*p != '\0') return false;
    // No digit at all ("", "   ", "-", "."): no number.
    if (integerEnd == integerStart && !fractionDigits) return false;
    // The integer part must stay below 2,147,483,648.
    while (integerStart < integerEnd - 1 && *integerStart == '0') ++integerStart;
    const std::size_t digits = static_cast<std::size_t>(integerEnd - integerStart);
    if (digits > 10 || (digits == 10 && std::strncmp(integerStart, "2147483648", 10) >= 0)) return false;
    value = std::strtof(numberStart, nullptr);
    if (value == 0.0f) value = 0.0f;  // +0.0 whatever the sign
    return true;
}

namespace {

// The run once the console is set up.
int runWithConsole(ConversionState& st, int argc, const char* const* argv, Console& con, const RunSettings& settings) {
    const char* programName = argc > 0 && argv[0] != nullptr ? argv[0] : "vorla";
    const char* offending = "";
    const ParseResult parsed = parseArguments(st, argc, argv, offending);
    if (parsed == ParseResult::version) {
        report(con, LineKind::report, "vorla " VORLA_VERSION "\n");
        return kExitConverted;
    }
    // A quiet run shows no banner; a help request shows the usage text even
    // then, since that is all it asks for.
    if (!st.options.quiet) printBanner(con, settings.colourBanner);
    switch (parsed) {
    case ParseResult::ok:
    case ParseResult::version:
        break;
    case ParseResult::help:
        printUsage(con, programName, false);
        return kExitConverted;
    case ParseResult::syntaxError:
        report(con, LineKind::error, "\nSyntax Error!!!!(%s)\n", offending);
        return kExitNotConverted;
    case ParseResult::invalidParameter:
        report(con, LineKind::error, "\nInvalid Parameter (%c)\n", offending[1]);
        return kExitNotConverted;
    case ParseResult::invalidName:
        report(con, LineKind::error, "\nInvalid Parameter(%s)\n", offending);
        return kExitNotConverted;
    case ParseResult::formatWithoutMicrocode:
        // The texel formats are the console lists' own: the default list
        // loads 16-bit RGBA only.
        report(con, LineKind::error, "\nInvalid Parameter(%s): -f needs -g\n", offending);
        return kExitNotConverted;
    }
    echoSettings(st, con);
    for (const char* ignored : st.options.ignoredPaths) {
        report(con, LineKind::warning,
               "\nWarning \"%s\" is neither the first file name (the scene) nor the last (the C file); it is ignored\n",
               ignored);
    }
    if (st.options.sourcePath == nullptr || st.options.destinationPath == nullptr) {
        // The usage text is the report of a missing file name, quiet or not.
        printUsage(con, programName, true);
        return kExitNotConverted;
    }
    if (int status = checkSource(st, con); status != kExitConverted) return status;
    if (const char* message = sameFileMessage(st)) {
        reportText(con, LineKind::error, message);
        return kExitNotConverted;
    }
    return convert(st, con, settings);
}

}  // namespace

int runVorla(int argc, const char* const* argv, std::FILE* console, const RunSettings& settings) {
    std::unique_ptr<ConversionState> state(new ConversionState());
    ConversionState& st = *state;
    st.tables.allocator = settings.allocator;
    // The console shows the trace as the run goes: a few kilobytes at a time,
    // or line by line on a terminal.
    const bool terminal = ::isatty(::fileno(console)) == 1;
    TextWriter direct(kConsoleBufferBytes);
    direct.flushAsItGoes(terminal);
    direct.showControlBytesInNames(true);
    direct.attach(console);
    // With -q only the kinds it keeps reach the console.
    bool quiet = false;
    for (int i = 1; i < argc; ++i) quiet = quiet || isQuietOption(argv[i]);
    Console con(direct, quiet);
    st.streams.console = &con;
    const int status = runWithConsole(st, argc, argv, con, settings);
    direct.flush();
    return status;
}

}  // namespace vorla
