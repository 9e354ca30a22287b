// The floor a conversion is measured on: the work of reading the scene (and
// its pictures) once and writing an output of the converter's size, and
// nothing between. Reads each INPUT in 64 KiB pieces (the reader's own) and
// writes BYTES bytes to OUTPUT in 1 MiB pieces (the text writer's), the
// file created anew or emptied first.
//
//   vorla_floor OUTPUT BYTES INPUT...
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT BYTES INPUT...\n", argv[0]);
        return 2;
    }
    std::vector<char> piece(1 << 16);
    unsigned long long sum = 0;  // a byte of each page, so that the reads are used
    for (int k = 3; k < argc; ++k) {
        const int in = ::open(argv[k], O_RDONLY);
        if (in < 0) {
            std::fprintf(stderr, "%s: %s\n", argv[k], std::strerror(errno));
            return 1;
        }
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(in, piece.data(), piece.size(), at);
            if (n <= 0) break;
            for (ssize_t i = 0; i < n; i += 4096) sum += static_cast<unsigned char>(piece[std::size_t(i)]);
            at += n;
        }
        ::close(in);
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::vector<char> text(1 << 20, static_cast<char>('0' + sum % 10));
    for (unsigned long long left = std::strtoull(argv[2], nullptr, 10); left > 0;) {
        const std::size_t n = left < text.size() ? static_cast<std::size_t>(left) : text.size();
        if (std::fwrite(text.data(), 1, n, out) != n) return 1;
        left -= n;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
