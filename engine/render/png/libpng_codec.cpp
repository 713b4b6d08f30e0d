// The native PNG codec: libpng.
#include "engine/render/png/png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "engine/render/image.h"

namespace eng::png {
namespace {
// Borrowed input and the read position. Both belong to decode's frame and must outlive the
// reading.
struct ReadState {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* s = static_cast<ReadState*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when all n bytes are there.
    if (s->pos + n > s->bytes->size()) png_error(png, "file is truncated");
    std::memcpy(out, s->bytes->data() + s->pos, n);
    s->pos += n;
}

// libpng requires that an error handler never returns, hence the jump to the caller's setjmp. Only
// the first message is kept, so the string must come in empty for it to be recorded.
void onError(png_structp png, png_const_charp msg) {
    auto* err = static_cast<std::string*>(png_get_error_ptr(png));
    if (err && err->empty()) *err = msg;
    png_longjmp(png, 1);
}
// Warnings are dropped, which leaves the error string for what really stops the work.
void onWarning(png_structp, png_const_charp) {}

void writeBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Nothing to flush: writeBytes has already appended everything to the vector.
void flushBytes(png_structp) {}

}  // namespace

bool decode(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& pixels,
            std::string& error) {
    // The size test comes first because the signature check reads 8 bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    ReadState state{&bytes, 0};
    // Kept outside the setjmp scope so nothing is leaked by a longjmp.
    std::vector<png_bytep> rows;
    // setjmp gives 0 at first; a later libpng error comes back here through onError with its
    // message set. A null info skips setjmp and goes straight to the cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (error.empty()) error = "damaged PNG";
        return false;
    }
    png_set_read_fn(png, &state, readBytes);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    // Checked before any pixel memory is allocated.
    if (w == 0 || h == 0 || w > png_uint_32(kMaxImageSide) || h > png_uint_32(kMaxImageSide) ||
        int64_t(w) * int64_t(h) > kMaxImagePixels) {
        error = "declares " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than a picture may have";
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // From here to png_read_update_info every layout is turned into 8-bit RGBA. The requests must
    // come before that call, which settles the row size.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Gives pictures without alpha an opaque fourth byte; those that have alpha keep theirs.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The rows below are spaced exactly w * 4 bytes apart, so a longer row would run into the
    // next. Example: 10 pixels wide must give 40 bytes.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        error = "unsupported PNG layout";
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    try {
        pixels.resize(size_t(w) * h * 4);
        rows.resize(h);
    } catch (const std::bad_alloc&) {
        error = "needs more memory than there is";
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Taken after the resize, which may move the buffer. libpng writes straight into pixels, top
    // row first.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + size_t(y) * w * 4;
    png_read_image(png, rows.data());
    // Reads on to the end of the file, so one cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Set only after everything was read: a failed decode leaves width and height untouched,
    // though pixels may already be resized.
    width = int(w);
    height = int(h);
    return true;
}

// rgba must hold width * height * 4 bytes, rows packed without gaps. The error text stays local;
// the caller learns only true or false.
bool encode(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& encoded) {
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    // A failure later on can leave part of a file in encoded, so it is usable only when true is
    // returned.
    encoded.clear();
    png_set_write_fn(png, &encoded, writeBytes, flushBytes);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // One cheap filter and fast compression: a few per cent in size for most of the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // The const_cast is for libpng's row pointer type; writing only reads the rows.
    for (int y = 0; y < height; ++y) rows[size_t(y)] = const_cast<uint8_t*>(rgba.data()) + size_t(y) * size_t(width) * 4;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace eng::png
