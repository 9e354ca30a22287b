// Runs whole conversions in-process inside a private directory and checks
// the promise every run keeps, whatever its input: it ends by itself, with
// exit status 0, 1 or 2, with a C file that matches its status, a
// declarations header and a preview picture (when asked for) exactly on
// exit 0, having written
// nothing but these and changed neither the scene nor its texture; a quiet
// run prints no banner.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <png.h>

#include "cli/run.h"
#include "common/names.h"
#include "common/writer.h"

namespace checked {

using Bytes = std::vector<uint8_t>;

struct Input {
    std::vector<std::string> options;
    Bytes scene;
    std::string textureName;  // a plain file name next to the scene; empty: none
    Bytes texture;
    bool header = false;  // -d with out.h beside the destination
    bool preview = false;  // -v with a small out.png beside the destination
    bool depfile = false;  // -M with out.d beside the destination
};

// The size of the picture a run with Input::preview draws.
constexpr int kPreviewWidth = 64, kPreviewHeight = 48;

// Whether bytes are a PNG of width x height whose pixels all decode
// (libpng checks each chunk's CRC and the image data's checksum).
inline bool isPicture(const std::string& bytes, int width, int height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return false;
    image.format = PNG_FORMAT_RGB;
    const bool sized = image.width == static_cast<png_uint_32>(width) && image.height == static_cast<png_uint_32>(height);
    std::vector<uint8_t> rgb(sized ? PNG_IMAGE_SIZE(image) : 0);
    if (!sized) {
        png_image_free(&image);
        return false;
    }
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

struct Outcome {
    int status = -1;
    std::string console;
    bool outputExists = false;
    std::string output;
    bool headerExists = false;
    bool previewExists = false;
    bool depfileExists = false;
    std::string depfile;
    // The run ended refusing an output that is one of the scene's textures.
    bool textureRefused = false;
    double seconds = 0;
    std::string problem;  // empty when the run kept its promise
};

// A run must end within a few seconds. Under AddressSanitizer a decoder's
// pixel loops run some twenty times slower (a 16-megapixel picture decoded
// from a few hundred bytes takes 0.2 s plainly and 3 to 7 s sanitized on a
// loaded machine), so sanitized builds allow more.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kRunSeconds = 30.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kRunSeconds = 30.0;
#else
constexpr double kRunSeconds = 5.0;
#endif
#else
constexpr double kRunSeconds = 5.0;
#endif

inline bool writeBytes(const std::string& path, const uint8_t* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && done == size;
}

inline bool readBytes(const std::string& path, std::string& out) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[1 << 16];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return n == 0;
}

inline bool sameBytes(const std::string& text, const Bytes& bytes) {
    return text.size() == bytes.size() && (bytes.empty() || std::memcmp(text.data(), bytes.data(), bytes.size()) == 0);
}

// True when `name` can stand as a file beside the scene without leaving the
// directory or replacing the scene. A name with ':' or ';' (which a make
// rule must escape or refuse) is one; so is an output's name, which the run
// must then refuse to replace.
inline bool plainTextureName(const std::string& name) {
    if (name.empty() || name.size() > 31 || name[0] == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == ':' || c == ';';
        if (!ok) return false;
    }
    return strcasecmp(name.c_str(), "in.3ds") != 0;
}

// A rule of the dependency file as make reads it: one unescaped ':' on the
// first line's words, none in a name, no ';' at all.
inline bool makeReadsRule(const std::string& rule) {
    std::size_t line = 0;
    while (line < rule.size()) {
        std::size_t end = rule.find('\n', line);
        if (end == std::string::npos) end = rule.size();
        int colons = 0;
        for (std::size_t i = line; i < end; ++i) {
            if (rule[i] == '\\') {
                ++i;
            } else if (rule[i] == ';') {
                return false;
            } else if (rule[i] == ':') {
                ++colons;
            }
        }
        if (end > line && colons != 1) return false;
        line = end + 1;
    }
    return true;
}

inline std::string headerFor(const char* destination, vorla::Microcode microcode) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* f = ::open_memstream(&text, &size);
    {
        vorla::TextWriter w;
        w.attach(f);
        vorla::writeOutputHeader(w, destination, microcode);
        w.flush();
    }
    std::fclose(f);
    std::string out(text, size);
    std::free(text);
    return out;
}

inline bool endsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

inline std::size_t countOf(const std::string& s, const char* needle) {
    std::size_t count = 0;
    for (std::size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1)) ++count;
    return count;
}

// The identifiers a generated file defines at the start of its lines (its
// arrays and the waypoint function) and the functions it declares there
// (the waypoint types'): a file compiles only when each definition is there
// once, no declaration names a definition, and none is a name that the
// graphics header or the C library defines. Returns the first fault, or "".
inline std::string identifierFault(const std::string& text) {
    struct Head {
        const char* text;
        bool definition;  // else an extern declaration, which may repeat
    };
    static const Head kHeads[] = {{"Vtx_tn ", true},         {"Gfx ", true},  {"static Gfx ", true},
                                  {"unsigned short ", true}, {"void ", true}, {"extern void ", false}};
    std::vector<std::string> defined, declared;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        for (const Head& head : kHeads) {
            const std::size_t n = std::strlen(head.text);
            if (line.compare(0, n, head.text) != 0) continue;
            std::size_t stop = n;
            while (stop < line.size() && line[stop] != '[' && line[stop] != '(' && line[stop] != ' ') ++stop;
            const std::string name = line.substr(n, stop - n);
            if (name.empty()) break;
            if (vorla::isReservedIdentifier(name.c_str())) return "the file defines the reserved name " + name;
            for (const std::string& other : defined) {
                if (other == name) return "the file " + std::string(head.definition ? "defines " : "declares ") + name + " after its definition";
            }
            for (const std::string& other : declared) {
                if (head.definition && other == name) return "the file declares and defines " + name;
            }
            (head.definition ? defined : declared).push_back(name);
            break;
        }
    }
    return "";
}

class Sandbox {
public:
    // `base` is the directory that receives the private one; by default a
    // memory file system when there is one, since a sweep makes many runs.
    explicit Sandbox(const char* base = nullptr) {
        if (base == nullptr) base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/vorla-run-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) != nullptr) dir_ = buffer.data();
        scenePath_ = dir_ + "/in.3ds";
        outputPath_ = dir_ + "/out.c";
        headerPath_ = dir_ + "/out.h";
        previewPath_ = dir_ + "/out.png";
        depfilePath_ = dir_ + "/out.d";
    }
    ~Sandbox() {
        if (dir_.empty()) return;
        if (DIR* d = ::opendir(dir_.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                    ::unlink((dir_ + "/" + e->d_name).c_str());
                }
            }
            ::closedir(d);
        }
        ::rmdir(dir_.c_str());
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    bool ready() const { return !dir_.empty(); }
    const std::string& directory() const { return dir_; }
    const std::string& scenePath() const { return scenePath_; }
    const std::string& outputPath() const { return outputPath_; }

    Outcome run(const Input& in) {
        Outcome out;
        if (!ready()) {
            out.problem = "no private directory";
            return out;
        }
        ::unlink(outputPath_.c_str());
        ::unlink(headerPath_.c_str());
        ::unlink(previewPath_.c_str());
        ::unlink(depfilePath_.c_str());
        const bool withTexture = plainTextureName(in.textureName);
        const std::string texturePath = dir_ + "/" + in.textureName;
        // The texture stands where an output of the run would: the output
        // is refused, and the file there is the texture's.
        const auto isTexture = [&](const std::string& path, bool asked) { return withTexture && asked && path == texturePath; };
        const bool textureIsOutput = isTexture(outputPath_, true) || isTexture(headerPath_, in.header) ||
                                     isTexture(previewPath_, in.preview) || isTexture(depfilePath_, in.depfile);
        if (!writeBytes(scenePath_, in.scene.data(), in.scene.size()) ||
            (withTexture && !writeBytes(texturePath, in.texture.data(), in.texture.size()))) {
            out.problem = "cannot write the input files";
            return out;
        }

        std::vector<const char*> argv{"vorla"};
        for (const std::string& o : in.options) argv.push_back(o.c_str());
        const std::string headerOption = "-d:" + headerPath_;
        if (in.header) argv.push_back(headerOption.c_str());
        // A small picture: the fuzz target makes many runs.
        const std::string previewOption =
            "-v:" + previewPath_ + "," + std::to_string(kPreviewWidth) + "x" + std::to_string(kPreviewHeight);
        if (in.preview) argv.push_back(previewOption.c_str());
        const std::string depfileOption = "-M:" + depfilePath_;
        if (in.depfile) argv.push_back(depfileOption.c_str());
        argv.push_back(scenePath_.c_str());
        argv.push_back(outputPath_.c_str());
        argv.push_back(nullptr);

        char* consoleText = nullptr;
        std::size_t consoleSize = 0;
        std::FILE* console = ::open_memstream(&consoleText, &consoleSize);
        const auto start = std::chrono::steady_clock::now();
        out.status = vorla::runVorla(static_cast<int>(argv.size() - 1), argv.data(), console);
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fclose(console);
        out.console.assign(consoleText, consoleSize);
        std::free(consoleText);

        std::string readBack;
        const bool textureKept = withTexture && readBytes(texturePath, readBack) && sameBytes(readBack, in.texture);
        // An output's file that is still the texture is not the run's.
        const auto written = [&](const std::string& path, std::string& bytes) {
            return readBytes(path, bytes) && !(textureKept && path == texturePath);
        };
        out.outputExists = written(outputPath_, out.output);
        out.headerExists = written(headerPath_, readBack);
        std::string picture;
        out.previewExists = written(previewPath_, picture);
        out.depfileExists = written(depfilePath_, out.depfile);
        // A scene changed by the sweep may no longer name the texture in its
        // place (nor a quiet run say so): an output may then replace it.
        const bool textureNamed = out.console.find("Filename:" + in.textureName + "\n") != std::string::npos;
        const bool textureMayGo = textureIsOutput && !textureNamed;
        const std::size_t lastError = out.console.rfind("\nError: ");
        out.textureRefused = lastError != std::string::npos && endsWith(out.console, "\"\n") &&
                             out.console.find(" is the texture \"", lastError) != std::string::npos;
        bool quiet = false;
        vorla::Microcode microcode = vorla::Microcode::none;
        for (const std::string& o : in.options) {
            quiet = quiet || (o.size() >= 2 && o[0] == '-' && (o[1] | 32) == 'q');
            if (o.size() >= 3 && o[0] == '-' && (o[1] | 32) == 'g' && o[2] == ':') {
                (void)vorla::microcodeNamed(o.c_str() + 3, microcode);
            }
        }
        header_ = headerFor(outputPath_.c_str(), microcode);
        // The rule names the destination and the scene as the command line did.
        const std::string ruleStart = outputPath_ + ": " + scenePath_;
        if (!readBytes(scenePath_, readBack) || !sameBytes(readBack, in.scene)) {
            out.problem = "the scene file was changed";
        } else if (withTexture && !textureKept && !textureMayGo) {
            out.problem = "the texture file was changed";
        } else if (in.header && out.headerExists != (out.status == 0)) {
            out.problem = out.headerExists ? "a header without exit 0" : "exit 0 without the header";
        } else if (out.depfileExists != (in.depfile && out.status == 0)) {
            out.problem = out.depfileExists ? "a dependency file without -M and exit 0" : "exit 0 without the dependency file";
        } else if (out.depfileExists && out.depfile.compare(0, ruleStart.size(), ruleStart) != 0) {
            out.problem = "the dependency file's rule does not begin with the destination and the scene";
        } else if (out.depfileExists && !makeReadsRule(out.depfile)) {
            out.problem = "make cannot read the dependency file";
        } else if (textureIsOutput && !textureMayGo && out.status == 0) {
            out.problem = "exit 0 with an output that is the texture";
        } else if (out.previewExists != (in.preview && out.status == 0)) {
            out.problem = out.previewExists ? "a picture without -v and exit 0" : "exit 0 without the picture";
        } else if (out.previewExists && !isPicture(picture, kPreviewWidth, kPreviewHeight)) {
            out.problem = "the picture is not a whole 64 x 48 PNG";
        } else if (quiet && out.console.compare(0, 9, "VORLA'0.1") == 0) {
            out.problem = "a quiet run printed the banner";
        } else {
            out.problem = judge(out);
        }
        if (out.problem.empty()) out.problem = strayFiles(withTexture ? in.textureName : "");
        if (withTexture) ::unlink(texturePath.c_str());
        return out;
    }

private:
    // The console text with the run's summary lines taken off its end: the
    // summary is all that follows the walk's last line.
    static std::string withoutSummary(std::string text) {
        auto dropNumberLine = [&text](const char* label) {
            std::size_t end = text.size();
            while (end > 0 && text[end - 1] >= '0' && text[end - 1] <= '9') --end;
            const std::size_t n = std::strlen(label);
            if (end == text.size() || end < n || text.compare(end - n, n, label) != 0) return false;
            text.resize(end - n);
            return true;
        };
        // With -g: "\nGFX: N loads, N vertices, N triangle commands\n", last.
        const std::size_t gfx = text.rfind("\nGFX: ");
        if (gfx != std::string::npos) {
            std::size_t at = gfx + 6;
            bool whole = true;
            for (const char* word : {" loads, ", " vertices, ", " triangle commands\n"}) {
                const std::size_t digits = at;
                while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
                whole = whole && at > digits && text.compare(at, std::strlen(word), word) == 0;
                at += std::strlen(word);
            }
            if (whole && at == text.size()) text.resize(gfx);
        }
        dropNumberLine("\nBAD VTXS:");
        if (dropNumberLine("\nTOTAL MAPS:") && !dropNumberLine("\nBAD MAPS:")) return "";
        return text;
    }

    // Names from the scene are echoed on the console, so a scene can print
    // any text: each status is judged by how the console ends.
    std::string judge(const Outcome& o) const {
        static const char kErrorLine[] = "\n\n***Encountered an ERROR***\n";
        if (o.seconds > kRunSeconds) return "the run took " + std::to_string(o.seconds) + " s";
        const bool walkFailed = endsWith(withoutSummary(o.console), kErrorLine);
        const bool fileFailed = endsWith(o.console, "can't be created\n") ||
                                endsWith(o.console, "can't be opened\n") ||
                                endsWith(o.console, "can't be written\n") || o.textureRefused;
        switch (o.status) {
        case 0:
            if (walkFailed || fileFailed) return "exit 0 with an error at the end of the console";
            if (!o.outputExists) return "exit 0 without a destination";
            if (o.output.compare(0, header_.size(), header_) != 0) return "exit 0: the C file lacks its header";
            // A complete file ends with the scene list or the waypoint function.
            if (!endsWith(o.output, "};\n\n") && !endsWith(o.output, "}\n")) {
                return "exit 0: the C file is incomplete";
            }
            // Every array and function that was opened was closed again.
            if (countOf(o.output, "{") != countOf(o.output, "}") || countOf(o.output, "(") != countOf(o.output, ")")) {
                return "exit 0: the C file's brackets do not pair";
            }
            if (const std::string fault = identifierFault(o.output); !fault.empty()) return "exit 0: " + fault;
            return "";
        case 1:
            if (!walkFailed && !fileFailed) return "exit 1 without the error line or a file message at the end";
            if (o.outputExists && !fileFailed && o.output.compare(0, header_.size(), header_) != 0) {
                return "exit 1: the C file lacks its header";
            }
            return "";
        case 2:
            if (o.outputExists) return "exit 2 but a destination was written";
            if (!endsWith(o.console, "\nHey, no file!!!\n") && !endsWith(o.console, "\nHey, that ain't no 3ds file!!\n") &&
                !endsWith(o.console, "\nError: source and destination are the same file\n") &&
                o.console.find("\nSyntax Error!!!!(") == std::string::npos &&
                o.console.find("\nInvalid Parameter (") == std::string::npos &&
                o.console.find("\nInvalid Parameter(") == std::string::npos) {
                return "exit 2 without a command line or source message";
            }
            return "";
        default:
            return "exit status " + std::to_string(o.status);
        }
    }

    // The run may leave only the scene, the texture and the destination.
    std::string strayFiles(const std::string& textureName) const {
        std::string stray;
        if (DIR* d = ::opendir(dir_.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                const std::string name = e->d_name;
                if (name == "." || name == ".." || name == "in.3ds" || name == "out.c" || name == "out.h" || name == "out.png" ||
                    name == "out.d" ||
                    name == textureName) {
                    continue;
                }
                stray += (stray.empty() ? "" : ", ") + name;
                ::unlink((dir_ + "/" + name).c_str());
            }
            ::closedir(d);
        }
        return stray.empty() ? "" : "the run wrote other files: " + stray;
    }

    std::string dir_;
    std::string scenePath_;
    std::string outputPath_;
    std::string headerPath_;
    std::string previewPath_;
    std::string depfilePath_;
    std::string header_;
};

}  // namespace checked
