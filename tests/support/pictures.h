#pragma once
// Pictures and picture files made in code for the tests: one-colour pictures, and PNG files
// whose header claims a size their data does not hold (how damaged or hostile files look).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace pictures {

using Pixel = std::array<uint8_t, 4>;  // premultiplied RGBA
using Bytes = std::vector<uint8_t>;

// Every pixel the one colour.
eng::Image solidImage(int w, int h, Pixel colour);
std::shared_ptr<eng::Texture> solidTexture(int w, int h, Pixel colour, const std::string& name = "solid");

// The signature and a header claiming w x h (8-bit RGBA), checksum right, nothing after it.
Bytes pngHeaderClaiming(uint32_t w, uint32_t h);
// The same with a tiny valid data chunk and the end chunk: a whole file that claims w x h.
Bytes pngClaiming(uint32_t w, uint32_t h);
// The chunk checksum PNG uses (CRC-32).
uint32_t crc32(const uint8_t* p, size_t n);

Bytes readBytes(const std::string& path);
void writeBytes(const std::string& path, const Bytes& bytes);

}  // namespace pictures
