#pragma once
// The PNG codec under image.cpp, in straight RGBA8, top row first: libpng in the native builds,
// stb_image in the web build (where there is no libpng or zlib to link).
#include <cstdint>
#include <string>
#include <vector>

namespace eng::png {

// False with a reason for a damaged, truncated or oversized file; the size is checked against
// kMaxImageSide before any pixel memory is allocated.
bool decode(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba,
            std::string& error);
// Fast compression: a saved photo should reach the gallery soon after the tap.
bool encode(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out);

}  // namespace eng::png
