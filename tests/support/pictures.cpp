/*
 * Makes single-colour images and small PNG byte strings in memory, and moves raw bytes to and from
 * files. The PNG makers write whatever size they are given into a header with a valid checksum,
 * with no matching pixels behind it.
 */
#include "tests/support/pictures.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace pictures {

// A 2 x 3 image gets 6 pixels, 24 bytes. w * h is an int and must fit in one.
eng::Image solidImage(int w, int h, Pixel colour) {
    eng::Image img;
    img.width = w;
    img.height = h;
    img.rgba.reserve(size_t(w) * size_t(h) * 4);
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), colour.begin(), colour.end());
    return img;
}

std::shared_ptr<eng::Texture> solidTexture(int w, int h, Pixel colour, const std::string& name) {
    return std::make_shared<eng::Texture>(solidImage(w, h, colour), name);
}

// Works bit by bit: 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
// polynomial is applied without a branch.
uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

namespace {
// Highest byte first, as PNG requires: 0x300 becomes 00 00 03 00.
void putBE(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}
// The length counts data alone, but the checksum covers type and data, so start is taken after the
// length. type needs four characters.
void chunk(Bytes& out, const char* type, const Bytes& data) {
    putBE(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBE(out, crc32(out.data() + start, out.size() - start));
}
}  // namespace

Bytes pngHeaderClaiming(uint32_t w, uint32_t h) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putBE(ihdr, w);
    putBE(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    return out;
}

// The size claimed does not change the length: always 65 bytes.
Bytes pngClaiming(uint32_t w, uint32_t h) {
    Bytes out = pngHeaderClaiming(w, h);
    chunk(out, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk(out, "IEND", {});
    return out;
}

// A file that cannot be opened reads as empty.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace pictures
