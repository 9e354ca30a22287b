#include "texture/jpeg_check.h"

#include <algorithm>

namespace vorla {

namespace {

constexpr int kNoMarker = -1;

// The file's bytes as the decoder reads them: 0 past the end.
class Bytes {
public:
    explicit Bytes(InputFile& file) : file_(file) {}
    int next() {
        const int b = file_.readByte();
        return b < 0 ? 0 : b;
    }
    int u16() {
        const int high = next();
        return (high << 8) | next();
    }
    bool atEnd() const { return file_.remaining() == 0; }
    void skip(int count) {
        if (count > 0) file_.skip(static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(count), file_.remaining())));
    }

private:
    InputFile& file_;
};

// A marker where one is expected: 0xFF, fill bytes, the code. One other
// byte is consumed and gives no marker.
int nextMarker(Bytes& in) {
    int x = in.next();
    if (x != 0xFF) return kNoMarker;
    while (x == 0xFF) x = in.next();
    return x;
}

enum class Segment { read, stop, tooManyCodes };

// One marker segment between the start of the image and its end, consumed
// as the decoder consumes it; `stop` where the decoder would fail.
Segment readSegment(Bytes& in, int marker) {
    switch (marker) {
    case 0xDD:  // restart interval
        if (in.u16() != 4) return Segment::stop;
        in.u16();
        return Segment::read;
    case 0xDB: {  // quantisation tables
        int left = in.u16() - 2;
        while (left > 0) {
            const int q = in.next();
            const int precision = q >> 4;
            if (precision > 1 || (q & 15) > 3) return Segment::stop;
            in.skip(precision != 0 ? 128 : 64);
            left -= precision != 0 ? 129 : 65;
        }
        return left == 0 ? Segment::read : Segment::stop;
    }
    case 0xC4: {  // Huffman tables
        int left = in.u16() - 2;
        while (left > 0) {
            const int q = in.next();
            if ((q >> 4) > 1 || (q & 15) > 3) return Segment::stop;
            int codes = 0;
            for (int i = 0; i < 16; ++i) codes += in.next();
            if (codes > 256) return Segment::tooManyCodes;
            in.skip(codes);
            left -= 17 + codes;
        }
        return left == 0 ? Segment::read : Segment::stop;
    }
    default:
        if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {  // application data, comment
            const int length = in.u16();
            if (length < 2) return Segment::stop;
            in.skip(length - 2);
            return Segment::read;
        }
        return Segment::stop;
    }
}

bool isFrameStart(int m) { return m == 0xC0 || m == 0xC1 || m == 0xC2; }

}  // namespace

bool jpegHuffmanTablesFit(InputFile& file) {
    Bytes in(file);
    if (nextMarker(in) != 0xD8) return true;  // no start of image: not a JPEG

    // Up to the frame header.
    int m = nextMarker(in);
    while (!isFrameStart(m)) {
        const Segment s = readSegment(in, m);
        if (s != Segment::read) return s != Segment::tooManyCodes;
        m = nextMarker(in);
        while (m == kNoMarker) {
            if (in.atEnd()) return true;
            m = nextMarker(in);
        }
    }
    const int frameLength = in.u16();
    if (frameLength < 2) return true;
    in.skip(frameLength - 2);

    // Scans and the segments between them, up to the end of the image.
    m = nextMarker(in);
    while (m != 0xD9) {
        if (m == 0xDA) {
            const int scanLength = in.u16();
            if (scanLength < 2) return true;
            in.skip(scanLength - 2);
            // Entropy-coded data runs to the first marker that is neither a
            // stuffed 0xFF 0x00 nor a restart marker.
            m = kNoMarker;
            while (m == kNoMarker && !in.atEnd()) {
                if (in.next() != 0xFF) continue;
                int c = in.next();
                while (c == 0xFF) c = in.next();
                if (c != 0 && (c < 0xD0 || c > 0xD7)) m = c;
            }
            if (m == kNoMarker) return true;
            continue;
        }
        if (m == 0xDC) {  // number of lines
            if (in.u16() != 4) return true;
            in.u16();
        } else {
            const Segment s = readSegment(in, m);
            if (s != Segment::read) return s != Segment::tooManyCodes;
        }
        m = nextMarker(in);
    }
    return true;
}

}  // namespace vorla
