// Decodes every picture of the manifest with the engine's PNG codec this program was built with
// (libpng natively, stb_image as on the page) and prints one line a picture: its size and a hash
// of its straight RGBA pixels. Two builds of it, one per codec, must print the same lines.
//     decode_pictures MANIFEST DIR
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/png/png_codec.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: decode_pictures MANIFEST DIR\n");
        return 2;
    }
    std::ifstream manifest(argv[1]);
    if (!manifest) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    int pictures = 0, failed = 0;
    for (std::string line; std::getline(manifest, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line.size() < 4 || line.compare(line.size() - 4, 4, ".png") != 0) continue;
        std::ifstream in(std::string(argv[2]) + "/" + line, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        std::string error;
        ++pictures;
        if (bytes.empty() || !eng::png::decode(bytes, w, h, rgba, error)) {
            std::fprintf(stderr, "%s: %s\n", line.c_str(), bytes.empty() ? "missing or empty" : error.c_str());
            ++failed;
            continue;
        }
        uint64_t hash = 1469598103934665603ull;  // FNV-1a
        for (uint8_t b : rgba) hash = (hash ^ b) * 1099511628211ull;
        std::printf("%s %dx%d %016llx\n", line.c_str(), w, h, static_cast<unsigned long long>(hash));
    }
    if (failed) std::fprintf(stderr, "%d of %d pictures do not decode\n", failed, pictures);
    return failed ? 1 : 0;
}
