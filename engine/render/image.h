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

// How much of a picture to keep: the `keep` columns (Left, Right) or rows (Top, Bottom) nearest
// that edge, or all of it (Whole). A band strip is kept only as far as its window's bands reach.
struct ImageCut {
    enum Edge : uint8_t { Whole, Left, Right, Top, Bottom };
    Edge edge = Whole;
    int keep = 0;
    bool operator==(const ImageCut&) const = default;
    // Whether a picture cut so holds all that one cut as `want` holds.
    bool covers(const ImageCut& want) const { return edge == Whole || (edge == want.edge && keep >= want.keep); }
};
// The image cut so, in place; returns the cut it now is (Whole when it kept everything).
ImageCut cutImage(Image& image, ImageCut cut);

// Largest picture accepted, by side (what every phone's GPU takes) and by pixels (8 MB decoded,
// twice the game's largest picture): a header claiming more is rejected before any pixel is
// allocated, so a small file that declares a huge picture costs nothing.
constexpr int kMaxImageSide = 2048;
constexpr int64_t kMaxImagePixels = 2048 * 1024;
// A PNG file larger than this is not read at all.
constexpr int64_t kMaxImageFileBytes = 32 << 20;

// Decodes a PNG to premultiplied RGBA. False with a reason for a damaged, truncated or oversized
// file.
bool decodePNG(const std::vector<uint8_t>& bytes, Image& out, std::string& error);
bool loadPNG(const std::string& path, Image& out, std::string& error);
// A PNG file's bytes, read only when it is no larger than kMaxImageFileBytes.
bool readPictureFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// Writes straight (un-premultiplied) alpha, atomically. False when the file cannot be written.
// asRead, when given, receives what decoding the written file gives.
bool savePNG(const Image& image, const std::string& path, Image* asRead = nullptr);
// The bytes savePNG writes; asRead as there.
bool encodePNG(const Image& image, std::vector<uint8_t>& encoded, Image* asRead = nullptr);

}  // namespace eng
