/*
 * Serves reads from a window of bytes: bufferStart_ is the input offset of its first byte, pos_
 * the next byte to deliver and len_ its end. The inline reads in the header take from that window
 * and come here once it runs short, and fill() then loads the next stretch of the file. Memory
 * input is one window over all its bytes, so it never refills.
 */
#include "common/input.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

bool InputFile::open(const char* path) {
    close();
    int fd;
    do {
        // Non-blocking, so a named pipe without a writer does not hold the
        // run; only regular files are read, so reads never meet the flag.
        fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    // Anything but a regular file gets size 0, so fill() returns before reading and no bytes are
    // delivered.
    size_ = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
    buffer_ = ownBuffer_;
    return true;
}

void InputFile::openMemory(const uint8_t* data, std::size_t size) {
    close();
    static const uint8_t kEmpty = 0;
    // isOpen() tests memory_ for null, so an empty input passed as null still needs an address to
    // count as open.
    memory_ = data != nullptr ? data : &kEmpty;
    size_ = size;
    buffer_ = memory_;
    len_ = size;
}

void InputFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    memory_ = nullptr;
    size_ = 0;
    bufferStart_ = 0;
    pos_ = 0;
    len_ = 0;
    cutShort_ = false;
    buffer_ = ownBuffer_;
}

bool InputFile::fill() {
    if (fd_ < 0) return false;
    // The window is used up or empty here, so the next one starts at its end: with full reads,
    // 70000 bytes arrive as 65536 from offset 0, then 4464 from offset 65536.
    bufferStart_ += len_;
    pos_ = 0;
    len_ = 0;
    if (bufferStart_ >= size_) return false;
    for (;;) {
        ssize_t n = ::pread(fd_, ownBuffer_, kBufferSize, static_cast<off_t>(bufferStart_));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The file is shorter than it was when opened: it ends here.
            size_ = bufferStart_;
            cutShort_ = true;
            return false;
        }
        len_ = static_cast<std::size_t>(n);
        // A file that grew since it was opened still ends at size_; otherwise tell() could pass it
        // and remaining() would wrap.
        if (bufferStart_ + len_ > size_) len_ = static_cast<std::size_t>(size_ - bufferStart_);
        return true;
    }
}

int InputFile::refillAndRead() {
    if (!fill()) return -1;
    return buffer_[pos_++];
}

std::size_t InputFile::readSlow(void* destination, std::size_t count) {
    uint8_t* out = static_cast<uint8_t*>(destination);
    std::size_t done = 0;
    while (done < count) {
        if (pos_ == len_ && !fill()) break;
        std::size_t piece = len_ - pos_;
        if (piece > count - done) piece = count - done;
        std::memcpy(out + done, buffer_ + pos_, piece);
        pos_ += piece;
        done += piece;
    }
    return done;
}

bool InputFile::readU16(uint16_t& value) {
    uint8_t bytes[2];
    if (!readExact(bytes, 2)) return false;
    value = loadU16(bytes);
    return true;
}

bool InputFile::readU32(uint32_t& value) {
    uint8_t bytes[4];
    if (!readExact(bytes, 4)) return false;
    value = loadU32(bytes);
    return true;
}

bool InputFile::readF32(float& value) {
    uint8_t bytes[4];
    if (!readExact(bytes, 4)) return false;
    value = loadF32(bytes);
    return true;
}

bool InputFile::seekTo(uint64_t offset) {
    if (offset > size_) return false;
    if (offset >= bufferStart_ && offset <= bufferStart_ + len_) {
        pos_ = static_cast<std::size_t>(offset - bufferStart_);
        return true;
    }
    if (memory_ != nullptr) return false;  // memory is one buffer: handled above
    // Nothing is read yet: the empty window makes the next read call fill() at this offset.
    bufferStart_ = offset;
    pos_ = 0;
    len_ = 0;
    return true;
}

bool InputFile::skip(int64_t delta) {
    const uint64_t here = tell();
    if (delta < 0) {
        // Negating the lowest int64_t would overflow, so one is added before and after: -5 gives
        // 4, then 5.
        const uint64_t back = static_cast<uint64_t>(-(delta + 1)) + 1;
        if (back > here) return false;
        return seekTo(here - back);
    }
    const uint64_t forward = static_cast<uint64_t>(delta);
    if (forward > size_ - here) return false;
    return seekTo(here + forward);
}

}  // namespace vorla
