/*
 * Compresses a buffer in one forward pass. The hash of the next three bytes finds the latest
 * earlier position with that hash; the bytes there are compared, and a match goes out as a length
 * and a distance, anything else as a literal. The codes come from a table built on first use, and
 * BitWriter packs them into the output behind the two header bytes. The order is fixed: header,
 * block bits, symbols, end of block, padding to a whole byte, checksum.
 */
#include "engine/render/png/fast_zlib.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace eng::png {

namespace {

constexpr int kWindow = 32768, kMinMatch = 3, kMaxMatch = 258;
constexpr int kHashBits = 15;

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits go out least significant first (Huffman codes are stored reversed for it).
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // bits must have nothing set above count, as it is ORed in. Fewer than 8 bits stay pending
    // between calls, so the accumulator has room for 32 more. Example: put(1, 1) then put(1, 2)
    // leaves the three bits 011 waiting.
    void put(uint32_t bits, int count) {
        acc_ |= uint64_t(bits) << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            filled_ -= 8;
        }
    }
    void finish() {
        if (filled_ > 0) out_.push_back(uint8_t(acc_));
        acc_ = 0;
        filled_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int filled_ = 0;
};

// The fixed literal/length code of a symbol 0..287, already bit-reversed for the writer.
struct FixedCodes {
    std::array<uint16_t, 288> bits{};
    std::array<uint8_t, 288> length{};
    std::array<uint8_t, 30> distBits{};
    FixedCodes() {
        for (int s = 0; s < 288; ++s) {
            uint32_t code;
            int len;
            // Example: symbol 65 gets 0x30 + 65 = 0x71 in 8 bits, 01110001, which is stored
            // reversed as 10001110 = 0x8E.
            if (s < 144) code = 0x30 + s, len = 8;
            else if (s < 256) code = 0x190 + (s - 144), len = 9;
            else if (s < 280) code = s - 256, len = 7;
            else code = 0xC0 + (s - 280), len = 8;
            uint32_t r = 0;
            for (int i = 0; i < len; ++i) r |= ((code >> i) & 1u) << (len - 1 - i);
            bits[size_t(s)] = uint16_t(r);
            length[size_t(s)] = uint8_t(len);
        }
        for (int d = 0; d < 30; ++d) {
            uint32_t r = 0;
            for (int i = 0; i < 5; ++i) r |= ((uint32_t(d) >> i) & 1u) << (4 - i);
            distBits[size_t(d)] = uint8_t(r);
        }
    }
};

const FixedCodes& codes() {
    static const FixedCodes c;
    return c;
}

uint32_t adler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    while (size > 0) {
        // The largest run whose sums cannot overflow before the modulo.
        size_t n = size < 5552 ? size : 5552;
        size -= n;
        while (n--) {
            a += *data++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

inline uint32_t hash3(const uint8_t* p) {
    // Keeps the top 15 bits of the product, so the result always fits the head table. Three bytes
    // must be readable at p.
    return ((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

// Empty input still gives a complete stream: header, an empty block and the checksum 1.
std::vector<uint8_t> zlibCompressFast(const uint8_t* data, size_t size) {
    const FixedCodes& c = codes();
    std::vector<uint8_t> out;
    out.reserve(size / 4 + 64);
    out.push_back(0x78);  // deflate, 32 KB window
    out.push_back(0x01);  // no dictionary, fastest; (0x78 * 256 + 0x01) % 31 == 0
    BitWriter w(out);
    w.put(1, 1);  // the last block
    w.put(1, 2);  // fixed Huffman codes
    auto literal = [&](uint8_t v) { w.put(c.bits[v], c.length[v]); };

    std::vector<int32_t> head(size_t(1) << kHashBits, -1);
    size_t i = 0;
    while (i + kMinMatch <= size) {
        const uint32_t h = hash3(data + i);
        // Read before the slot is overwritten, or the position would find itself at distance 0.
        const int32_t candidate = head[h];
        head[h] = int32_t(i);
        size_t length = 0;
        // The two ranges may overlap: in a run of equal bytes the candidate is one back, and the
        // match still grows up to 258.
        if (candidate >= 0 && i - size_t(candidate) <= size_t(kWindow)) {
            const uint8_t* a = data + candidate;
            const uint8_t* b = data + i;
            const size_t most = std::min(size - i, size_t(kMaxMatch));
            while (length < most && a[length] == b[length]) ++length;
        }
        // Different bytes can share a hash, so a candidate may match in fewer than three bytes;
        // such a position goes out as a literal.
        if (length < size_t(kMinMatch)) {
            literal(data[i++]);
            continue;
        }
        // The search runs down from the top, so 258 takes its own symbol without extra bits.
        // Example: length 20 stops at base 19 (lc 12), giving symbol 269 and the value 1 in 2
        // extra bits.
        int lc = 28;
        while (kLengthBase[lc] > length) --lc;
        const int sym = 257 + lc;
        w.put(c.bits[size_t(sym)], c.length[size_t(sym)]);
        if (kLengthExtra[lc]) w.put(uint32_t(length - kLengthBase[lc]), kLengthExtra[lc]);
        const size_t distance = i - size_t(candidate);
        // Example: distance 100 stops at base 97 (dc 13) and sends 3 in 5 extra bits.
        int dc = 29;
        while (kDistBase[dc] > distance) --dc;
        w.put(c.distBits[size_t(dc)], 5);
        if (kDistExtra[dc]) w.put(uint32_t(distance - kDistBase[dc]), kDistExtra[dc]);
        // The positions inside the match are not hashed: faster, and a run finds itself anyway.
        i += length;
    }
    while (i < size) literal(data[i++]);
    w.put(c.bits[256], c.length[256]);  // end of block
    w.finish();
    const uint32_t adler = adler32(data, size);
    // The checksum covers the uncompressed bytes and goes out highest byte first, unlike the
    // bit-packed data before it.
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(adler >> s));
    return out;
}

}  // namespace eng::png
