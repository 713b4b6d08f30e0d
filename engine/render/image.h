#pragma once
// RGBA8 pixel buffers and PNG files. In memory pixels are premultiplied, rows top to bottom.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // premultiplied, top row first
    bool empty() const { return width <= 0 || height <= 0; }
};

// Largest picture accepted; a header claiming more is rejected before any allocation.
constexpr int kMaxImageSide = 8192;

// Decodes a PNG to premultiplied RGBA. False with a reason for a damaged, truncated or oversized
// file.
bool decodePNG(const std::vector<uint8_t>& bytes, Image& out, std::string& error);
bool loadPNG(const std::string& path, Image& out, std::string& error);
// Writes straight (un-premultiplied) alpha, atomically. False when the file cannot be written.
// asRead, when given, receives what decoding the written file gives.
bool savePNG(const Image& image, const std::string& path, Image* asRead = nullptr);

}  // namespace eng
