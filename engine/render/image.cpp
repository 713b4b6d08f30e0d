/*
 * Converts pictures between PNG bytes, which hold straight alpha, and Image, which holds
 * premultiplied pixels. Loading reads the file within a size limit, decodes it and multiplies
 * alpha in; saving divides alpha out, encodes and writes atomically. Both loaders empty their
 * output first, so a failed load leaves an empty Image. Cutting works on the pixels in memory
 * alone.
 */
#include "engine/render/image.h"

#include <algorithm>

#include "engine/base/files.h"
#include "engine/render/png/png_codec.h"

namespace eng {
namespace {
// Adding 127 before dividing by 255 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
// Alpha 0 turns any colour to 0.
void premultiply(std::vector<uint8_t>& pixels) {
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const unsigned a = pixels[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) pixels[i + size_t(c)] = uint8_t((pixels[i + size_t(c)] * a + 127) / 255);
    }
}
}  // namespace

bool decodePNG(const std::vector<uint8_t>& bytes, Image& out, std::string& error) {
    error.clear();
    out = Image{};
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    if (!png::decode(bytes, w, h, pixels, error)) {
        // The decoder may fail without a reason, and callers are promised one.
        if (error.empty()) error = "damaged PNG";
        return false;
    }
    premultiply(pixels);
    out.width = w;
    out.height = h;
    out.rgba = std::move(pixels);
    return true;
}

bool loadPNG(const std::string& path, Image& out, std::string& error) {
    std::vector<uint8_t> bytes;
    out = Image{};
    return readPictureFile(path, bytes, error) && decodePNG(bytes, out, error);
}

bool readPictureFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    const int64_t size = Files::fileSize(path);
    if (size > kMaxImageFileBytes) {
        error = "is " + std::to_string(size >> 20) + " MB, more than a picture file may be";
        return false;
    }
    if (size < 0 || !Files::readFile(path, bytes, size_t(kMaxImageFileBytes))) {
        error = "cannot be read";
        return false;
    }
    return true;
}

bool encodePNG(const Image& image, std::vector<uint8_t>& encoded, Image* asRead) {
    if (image.empty() || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) return false;
    std::vector<uint8_t> straight(image.rgba);
    for (size_t i = 0; i < straight.size(); i += 4) {
        const unsigned a = straight[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            const size_t k = i + size_t(c);
            // Alpha 0 would divide by zero, so it gives black. The cap matters where colour
            // exceeds alpha: 200 at alpha 100 would come to 510. 100 at alpha 128 becomes 199,
            // which premultiplies back to 100.
            straight[k] = a == 0 ? 0 : uint8_t(std::min(255u, (straight[k] * 255u + a / 2) / a));
        }
    }
    if (!png::encode(straight, image.width, image.height, encoded)) return false;
    if (asRead) {
        // This repeats the step decodePNG takes, sparing a real decode. It changes the buffer in
        // place, so it must follow the encoding.
        premultiply(straight);
        *asRead = Image{image.width, image.height, std::move(straight)};
    }
    return true;
}

bool savePNG(const Image& image, const std::string& path, Image* asRead) {
    std::vector<uint8_t> encoded;
    Image read;
    if (!encodePNG(image, encoded, asRead ? &read : nullptr)) return false;
    if (!Files::writeFileAtomic(path, encoded.data(), encoded.size())) return false;
    // Handed over only after the write succeeds; a failed save leaves the caller's image as it
    // was.
    if (asRead) *asRead = std::move(read);
    return true;
}

ImageCut cutImage(Image& image, ImageCut cut) {
    const bool across = cut.edge == ImageCut::Left || cut.edge == ImageCut::Right;
    const int extent = across ? image.width : image.height;
    if (cut.edge == ImageCut::Whole || image.empty() || cut.keep >= extent) return {};
    // A keep of zero or less still leaves one row or column, so a cut never empties a picture.
    const int keep = std::max(cut.keep, 1);
    const size_t row = size_t(image.width) * 4;
    Image out;
    out.width = across ? keep : image.width;
    out.height = across ? image.height : keep;
    if (across) {
        // Byte offsets within a row: keeping the right 3 of 10 columns starts at byte 28 and
        // copies 12.
        const size_t from = cut.edge == ImageCut::Left ? 0 : size_t(image.width - keep) * 4, n = size_t(keep) * 4;
        out.rgba.resize(n * size_t(image.height));
        for (int y = 0; y < image.height; ++y)
            std::copy_n(image.rgba.begin() + ptrdiff_t(size_t(y) * row + from), n, out.rgba.begin() + ptrdiff_t(size_t(y) * n));
    } else {
        const size_t first = cut.edge == ImageCut::Top ? 0 : size_t(image.height - keep);
        out.rgba.assign(image.rgba.begin() + ptrdiff_t(first * row), image.rgba.begin() + ptrdiff_t((first + size_t(keep)) * row));
    }
    image = std::move(out);
    return {cut.edge, keep};
}

}  // namespace eng
