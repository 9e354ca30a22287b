// Buffered binary input from a file or from bytes in memory. Every read says
// how much it delivered, and no seek leaves the bounds of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vorla {

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { close(); }

    // Opens a regular file for reading; false when it does not exist, cannot
    // be read or is a directory.
    [[nodiscard]] bool open(const char* path);
    // Serves the given bytes (not copied: they must outlive the reading).
    void openMemory(const uint8_t* data, std::size_t size);
    void close();
    [[nodiscard]] bool isOpen() const { return fd_ >= 0 || memory_ != nullptr; }
    // The descriptor of an open file; -1 for memory or when closed.
    int descriptor() const { return fd_; }
    // A read found the file ending before the size it had when opened:
    // another process cut it meanwhile. A file whose content merely ends
    // early (a chunk length past its end) is not cut short.
    [[nodiscard]] bool cutShort() const { return cutShort_; }

    // Reads up to `count` bytes; returns how many were delivered.
    std::size_t read(void* destination, std::size_t count) {
        if (count <= len_ - pos_) {  // the usual case: all of it in the buffer
            // An empty read may name no buffer at all (an empty vector's
            // data()); memcpy must not be handed a null pointer even then.
            if (count == 0) return 0;
            std::memcpy(destination, buffer_ + pos_, count);
            pos_ += count;
            return count;
        }
        return readSlow(destination, count);
    }
    [[nodiscard]] bool readExact(void* destination, std::size_t count) { return read(destination, count) == count; }
    [[nodiscard]] bool readU16(uint16_t& value);
    [[nodiscard]] bool readU32(uint32_t& value);
    [[nodiscard]] bool readF32(float& value);
    // The next byte, or -1 at the end of the input.
    int readByte() {
        if (pos_ < len_) return buffer_[pos_++];
        return refillAndRead();
    }

    // Moves by `delta` bytes from the current position. A move that would
    // leave [0, size] is refused: the position stays and false is returned.
    [[nodiscard]] bool skip(int64_t delta);
    [[nodiscard]] bool seekTo(uint64_t offset);
    uint64_t tell() const { return bufferStart_ + pos_; }
    uint64_t size() const { return size_; }
    uint64_t remaining() const { return size_ - tell(); }

private:
    static constexpr std::size_t kBufferSize = 1 << 16;
    int refillAndRead();
    std::size_t readSlow(void* destination, std::size_t count);
    [[nodiscard]] bool fill();

    int fd_ = -1;
    const uint8_t* memory_ = nullptr;
    uint64_t size_ = 0;
    uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool cutShort_ = false;
    const uint8_t* buffer_ = ownBuffer_;
    uint8_t ownBuffer_[kBufferSize];
};

inline uint16_t loadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t loadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline float loadF32(const uint8_t* p) {
    const uint32_t bits = loadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace vorla
