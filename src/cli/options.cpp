/*
 * Reads the command line in one pass over argv, then tests the combinations that need several
 * options, so those tests do not depend on the order given. Most file names and the texts of -f,
 * -k and -l are kept as pointers into argv, which must therefore outlive Options; the picture's
 * path is held as a string. The settings echo prints from the filled Options and profile.
 */
#include "cli/options.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/names.h"
#include "geometry/orientation.h"
#include "preview/target.h"

namespace vorla {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Writes up to `limit` characters and then the terminator, so `out` needs room for limit + 1
// bytes: 33 for the prefix.
void copyCut(char* out, const char* text, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && text[n] != '\0') {
        out[n] = text[n];
        ++n;
    }
    out[n] = '\0';
}

// -k or -k:N, N a frame number of 1 to 10 digits below 2^32; false for
// anything else.
[[nodiscard]] bool parseKeyframeOption(const char* arg, Options& options) {
    // The last -k counts: a bare one after -k:30 withdraws the frame.
    if (arg[2] == '\0') {
        options.keyframeFrameGiven = false;
        return true;
    }
    if (arg[2] != ':' || arg[3] == '\0') return false;
    uint64_t frame = 0;
    int digits = 0;
    for (const char* p = arg + 3; *p != '\0'; ++p) {
        // The limit of ten digits keeps the 64-bit sum from overflowing; leading zeros use it up
        // too, so eleven digits are refused even when they spell 12.
        if (*p < '0' || *p > '9' || ++digits > 10) return false;
        frame = frame * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (frame > UINT32_MAX) return false;
    options.keyframeFrameGiven = true;
    options.keyframeFrame = static_cast<uint32_t>(frame);
    return true;
}

}  // namespace

// An empty argument fails the first test, so its second character is never read; a lone "-" has
// the terminator there and does not match.
bool isQuietOption(const char* arg) { return arg[0] == '-' && lowerAscii(arg[1]) == 'q'; }

// Handles the arguments left to right and stops at the first one that cannot be accepted or that
// asks for help or the version; settings made before it stay in `options`. When an option with a
// value is repeated, the later value replaces the earlier. The checks after the loop run in the
// order -f, -k, -l, so of several conflicts the first in that order is reported.
ParseResult parseArguments(int argc, const char* const* argv, Options& options, OutputProfile& profile,
                           const char*& offending) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Set before anything can return, so a return from inside the loop names the argument in
        // hand; the checks after the loop name their own.
        offending = arg;
        if (arg[0] != '-') {
            // The first names the scene, the last the destination; the
            // names between them are kept to be warned of.
            if (options.sourcePath == nullptr) {
                options.sourcePath = arg;
            } else {
                // With "a.3ds b.c c.c" the scene is a.3ds and the destination c.c; b.c moves to
                // ignoredPaths when c.c arrives.
                if (options.destinationPath != nullptr) options.ignoredPaths.push_back(options.destinationPath);
                options.destinationPath = arg;
            }
            continue;
        }
        // Both long forms must be matched before the switch, which sees only their second '-' and
        // would call them invalid parameters.
        if (std::strcmp(arg, "--help") == 0) return ParseResult::help;
        if (std::strcmp(arg, "--version") == 0) return ParseResult::version;
        // For the letters that take no value the rest of the argument is not looked at, so
        // "-centre" and "-C" both act as -c.
        switch (lowerAscii(arg[1])) {
        case 'c':
            options.flags |= kOptionCentre;
            break;
        case 'r':
            options.swapAxes = true;
            break;
        case 't':
            options.convertModernTextures = true;
            break;
        case 'b':
            options.goOnPastTextures = true;
            break;
        case 'q':
            options.quiet = true;
            break;
        case 'h':
            return ParseResult::help;
        case 'g': {
            // -g:NAME; a missing or unknown NAME is reported with the whole argument.
            Microcode microcode = Microcode::none;
            // The ':' is tested first: for a bare "-g" the text at arg + 3 would lie beyond the
            // terminator.
            if (arg[2] != ':' || !microcodeNamed(arg + 3, microcode)) return ParseResult::invalidName;
            profile = outputProfileOf(microcode);
            break;
        }
        case 'k':
            if (!parseKeyframeOption(arg, options)) return ParseResult::syntaxError;
            options.keyframes = true;
            options.keyframeOption = arg;
            break;
        case 'f':
            // -f:NAME, like -g: a missing or unknown NAME is reported whole.
            if (arg[2] != ':') return ParseResult::invalidName;
            // Kept for auto as well, so -f:auto is refused too when the profile has no texture
            // formats.
            options.formatOption = arg;
            if (sameLettersAnyCase(arg + 3, "auto")) {
                options.formatForced = false;
            } else if (textureFormatNamed(arg + 3, options.forcedFormat)) {
                options.formatForced = true;
            } else {
                return ParseResult::invalidName;
            }
            break;
        case 'l':
            // -l, or -l:bake in any case; any other NAME is reported whole.
            options.lightingOption = arg;
            if (arg[2] == '\0') {
                options.lighting = LightingMode::directional;
            } else if (arg[2] == ':' && sameLettersAnyCase(arg + 3, "bake")) {
                options.lighting = LightingMode::baked;
            } else {
                return ParseResult::invalidName;
            }
            break;
        case 'd':
            if (arg[2] != ':' || arg[3] == '\0') return ParseResult::syntaxError;
            options.headerPath = arg + 3;
            break;
        case 'm':
            if (arg[2] != ':' || arg[3] == '\0') return ParseResult::syntaxError;
            options.depfilePath = arg + 3;
            break;
        case 'v': {
            if (arg[2] != ':') return ParseResult::syntaxError;
            const std::optional<PreviewTarget> target = parsePreviewTarget(arg + 3);
            if (!target) return ParseResult::syntaxError;
            options.previewPath = target->path;
            options.previewWidth = target->width;
            options.previewHeight = target->height;
            break;
        }
        case 'p':
            if (arg[2] != ':') return ParseResult::syntaxError;
            options.prefixGiven = true;
            // Cut before it is made an identifier, so makeIdentifier gets at most 32 characters.
            copyCut(options.prefix, arg + 3, 32);
            makeIdentifier(options.prefix);
            break;
        case 's': {
            if (arg[2] == ':') {
                float value;
                if (!parseNumber(arg, 3, value)) return ParseResult::syntaxError;
                options.flags |= kOptionScaleAny;
                // Sets all three axes, so order matters: -s:2 -sx:3 gives 3, 2, 2, while -sx:3
                // -s:2 gives 2, 2, 2.
                options.scaleX = options.scaleY = options.scaleZ = value;
                break;
            }
            // A bare "-s" ends at arg[2], so that is tested before arg[3] is read.
            if (arg[2] == '\0' || arg[3] != ':') return ParseResult::syntaxError;
            const char axis = lowerAscii(arg[2]);
            if (axis != 'x' && axis != 'y' && axis != 'z') return ParseResult::syntaxError;
            float value;
            if (!parseNumber(arg, 4, value)) return ParseResult::syntaxError;
            if (axis == 'x') {
                options.flags |= kOptionScaleX;
                options.scaleX = value;
            } else if (axis == 'y') {
                options.flags |= kOptionScaleY;
                options.scaleY = value;
            } else {
                options.flags |= kOptionScaleZ;
                options.scaleZ = value;
            }
            break;
        }
        default:
            return ParseResult::invalidParameter;
        }
    }
    // Worked out only here, since a later argument can still change a scale or the axis swap.
    options.mirrored = mirrorsMesh(options.scaleX, options.scaleY, options.scaleZ, options.swapAxes);
    if (options.formatOption != nullptr && !profile.textureFormats()) {
        offending = options.formatOption;
        return ParseResult::formatWithoutMicrocode;
    }
    if (options.keyframes) {
        offending = options.keyframeOption;
        if (!profile.game()) return ParseResult::keyframesWithoutMicrocode;
        if ((options.flags & kOptionCentre) != 0) return ParseResult::keyframesWithCentre;
    }
    if (options.lightingOption != nullptr && !profile.materialState()) {
        offending = options.lightingOption;
        return ParseResult::lightingWithoutMicrocode;
    }
    return ParseResult::ok;
}

namespace {

// One file of the settings echo, when it was named: "\n<label>:[<name>]".
void echoFile(Console& con, const char* label, const char* path) {
    if (path != nullptr) report(con, LineKind::trace, "\n%s:[%s]", label, echoedName(path).c_str());
}

}  // namespace

// Each entry begins with a line feed instead of ending with one, and the last report closes the
// final entry; with no entries it leaves one empty line.
void echoSettings(const Options& options, const OutputProfile& profile, Console& con) {
    echoFile(con, "SRC", options.sourcePath);
    echoFile(con, "DEST", options.destinationPath);
    echoFile(con, "Header", options.headerPath);
    echoFile(con, "Depfile", options.depfilePath);
    // A string is never null, so here an empty path is what leaves the line out.
    if (!options.previewPath.empty()) echoFile(con, "Preview", options.previewPath.c_str());
    if (options.prefixGiven) report(con, LineKind::trace, "\nPREFIX:[%s]", options.prefix);
    if (options.flags & kOptionCentre) report(con, LineKind::trace, "\nAuto-Center Mode");
    if (options.flags & kOptionScaleX) report(con, LineKind::trace, "\nScale-X:%f", static_cast<double>(options.scaleX));
    if (options.flags & kOptionScaleY) report(con, LineKind::trace, "\nScale-Y:%f", static_cast<double>(options.scaleY));
    if (options.flags & kOptionScaleZ) report(con, LineKind::trace, "\nScale-Z:%f", static_cast<double>(options.scaleZ));
    if (options.swapAxes) report(con, LineKind::trace, "\nRotate Mesh (-90)");
    if (options.convertModernTextures) report(con, LineKind::trace, "\nConvert PNG/TGA/JPG Textures");
    if (profile.echoesMicrocode()) report(con, LineKind::trace, "\nDisplay lists for %s", microcodeName(profile.microcode));
    if (options.lighting == LightingMode::directional) report(con, LineKind::trace, "\nScene lights in the scene list");
    if (options.lighting == LightingMode::baked) report(con, LineKind::trace, "\nScene lights baked into vertex colours");
    report(con, LineKind::trace, "\n");
}

namespace {

// An option as the usage text lists it, and what it does.
struct UsageLine {
    // A string rather than a pointer because the -g entry is joined at run time from
    // microcodeWords().
    std::string option;
    const char* meaning;
};

std::vector<UsageLine> usageLines() {
    return {
        {"-p:NAME", "Prefix every generated identifier with NAME"},
        {"-c", "Center each object on the average of its vertices"},
        {"-s:N", "Scale X, Y and Z by N"},
        {"-sx:N", "Scale X by N"},
        {"-sy:N", "Scale Y by N"},
        {"-sz:N", "Scale Z by N"},
        {"-r", "Swap the Y and Z axes (3ds axes to the game's)"},
        {"-t", "Convert PNG/TGA/JPG textures too"},
        {"-b", "Go on past a texture that can't be found or read: blank, with a warning"},
        {"-g:" + microcodeWords(), "Batched display lists for that microcode (for a new game)"},
        {"-f:auto|rgba16|rgba32|ia16|ia8|ia4|i8|i4|ci8|ci4", "Texel format with -g (default auto)"},
        {"-k[:N]", "With -g, read the keyframer: each object drawn through its node's matrix, posed at frame N"},
        {"-l, -l:bake", "With -g, the scene's own lights: set by the scene list, or baked into vertex colours"},
        {"-d:FILE.h", "Also write a header declaring what the C file defines"},
        {"-M:FILE.d", "Also write a make rule naming the scene and its textures"},
        {"-v:FILE.png[,WxH]", "Also write a picture of the converted scene (640x480 by default)"},
        {"-q", "Print only warnings and errors"},
        {"-h, --help", "Print this text"},
        {"--version", "Print the version"},
    };
}

}  // namespace

void printUsage(Console& con, const char* programName, bool paramsMissing) {
    if (paramsMissing) report(con, LineKind::report, "\nInsufficient Params:\n\n");
    report(con, LineKind::report, "\tUsage: %s [options] <mesh.3ds> <mesh.c>\n", programName);
    report(con, LineKind::report, "\n\toptions:-\n");
    for (const UsageLine& line : usageLines()) report(con, LineKind::report, "\t%s %s\n", line.option.c_str(), line.meaning);
    if (!paramsMissing) report(con, LineKind::report, "\n\tMIT License, Copyright (c) 2026 The VORLA developers (see LICENSE)\n");
}

std::string echoedName(const char* argument) { return std::string(argument, ::strnlen(argument, kEchoedNameMax)); }

// Checks the text by hand and calls strtof only on what passed, because strtof by itself would
// also take exponents, "inf", "nan", hexadecimal and trailing text. "-.5" and "2." pass, "1e3" and
// "1,5" do not. `value` is written only on success.
bool parseNumber(const char* text, int start, float& value) {
    const char* p = text + start;
    // Only spaces are skipped, 32 at most; a 33rd is left standing and fails as a character that
    // is no digit.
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
    // Zeros in front are gone by now, except a last digit: "0007" and "000" both count 1 digit,
    // ".5" counts 0.
    const std::size_t digits = static_cast<std::size_t>(integerEnd - integerStart);
    // Two ten-digit numbers compare as text just as they do by value, so 2147483647 passes and
    // 2147483648 does not. The sign is outside the compared digits, so -2147483648 is refused too.
    if (digits > 10 || (digits == 10 && std::strncmp(integerStart, "2147483648", 10) >= 0)) return false;
    value = std::strtof(numberStart, nullptr);
    if (value == 0.0f) value = 0.0f;  // +0.0 whatever the sign
    return true;
}

}  // namespace vorla
