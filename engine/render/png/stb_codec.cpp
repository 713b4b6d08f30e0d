// The web build's PNG codec: stb_image and stb_image_write, compiled into the page.
#include "engine/render/png/png_codec.h"

#include <cstring>

#include "engine/render/image.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// stb reads this macro while its implementation compiles, so it must be defined before the include
// below; the name is qualified because stb's code sits outside the namespace.
#define STBI_MAX_DIMENSIONS eng::kMaxImageSide
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma clang diagnostic pop

namespace eng::png {

namespace {
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// stb's write callback: context is the output vector that encode passes, and the bytes go on its
// end.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

bool decode(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba,
            std::string& error) {
    // The length test comes first so that memcmp never reads past a shorter file.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    const int length = int(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Reads the dimensions without decoding pixels, so the range check below runs before the large
    // allocation.
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "damaged PNG";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        error = "picture size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds; channels still receives the file's own
    // count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!pixels) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "damaged PNG";
        return false;
    }
    // The outputs are set only here, so a failed decode leaves the caller's size and pixels
    // untouched.
    width = w;
    height = h;
    rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool encode(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out) {
    // One cheap filter and fast compression, as natively.
    stbi_write_force_png_filter = 1;
    stbi_write_png_compression_level = 1;
    out.clear();
    // stb isn't told the vector's size: rgba must hold width * height * 4 bytes, 24 for a 2 x 3
    // picture.
    return stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace eng::png
