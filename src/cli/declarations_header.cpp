#include "cli/declarations_header.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/names.h"

namespace vorla {

std::string headerGuard(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    std::string guard;
    for (const char* p = name; *p != '\0'; ++p) {
        char c = identifierByte(*p);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        guard += c;
    }
    if (guard.size() < 2 || guard.compare(guard.size() - 2, 2, "_H") != 0) guard += "_H";
    if (!(guard[0] >= 'A' && guard[0] <= 'Z')) guard = "H_" + guard;
    return guard;
}

void writeHeaderOpening(TextWriter& out, const std::string& guard) {
    out.printf("#ifndef %s\n#define %s\n\n", guard.c_str(), guard.c_str());
}

void writeHeaderClosing(TextWriter& out) { out.str("\n#endif\n"); }

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::open(const char* path) {
    discard();
    path_ = path;
    std::string directory = ".";
    std::string name = path_;
    const std::size_t slash = path_.rfind('/');
    if (slash != std::string::npos) {
        directory = slash == 0 ? "/" : path_.substr(0, slash);
        name = path_.substr(slash + 1);
    }
    std::string pattern = directory + "/." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) return false;
    temporary_ = buffer.data();
    struct stat old;
    mode_t mode;
    if (::stat(path, &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr || ::fchmod(fd, mode) != 0) {
        if (stream_ == nullptr) ::close(fd);
        discard();
        return false;
    }
    return true;
}

bool ReplacingFile::commit() {
    if (stream_ == nullptr) return false;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void ReplacingFile::discard() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace vorla
