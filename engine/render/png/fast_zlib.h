#pragma once
// A fast zlib stream (RFC 1950 around RFC 1951): greedy matches found through one hash of three
// bytes, coded with deflate's fixed Huffman codes, in one block. A filtered picture compresses
// several times faster than with stb_image_write's own compressor, for a somewhat larger file:
// the web build saves its pictures in the frame, so speed comes first there.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::png {

std::vector<uint8_t> zlibCompressFast(const uint8_t* data, size_t size);

}  // namespace eng::png
