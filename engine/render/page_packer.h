#pragma once
// Shared pages: pictures shown side by side packed into one texture, so a run of them draws in
// one call. Only what is not transparent of each goes in; a spot says where a member lies in the
// page and which part of it the page holds. Pure work on pixels: any thread may pack.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/image.h"
#include "engine/render/picture_parts.h"

namespace eng {

// The largest side of a page: phones guarantee textures of 2048 at least.
inline constexpr int kPageSide = 2048;

struct PageSpot {
    Rect inPage;  // in the page's pixels, top row first
    Rect trim;    // see Texture::pageTrim
    int width = 0, height = 0;
    std::vector<PixelRect> parts;   // the member's, in its own pixels
    std::vector<PixelRect> opaque;  // the same, away from its edges too (the page's neighbours)
};

struct PackedPage {
    Image image;
    std::map<std::string, PageSpot> spots;
};

// Packs the members (name, pixels) into the smallest page that holds them.
PackedPage packPage(std::vector<std::pair<std::string, Image>> members);
// Reads the members' files (name, path) and packs those that read; the others are left out.
PackedPage packPageFiles(const std::vector<std::pair<std::string, std::string>>& members);
// The page packed again into the layout it was made with, from the members that read; an
// unreadable one (logged) fills its place with the placeholder's checks.
Image repackPage(const std::vector<std::pair<std::string, std::string>>& members,
                 const std::map<std::string, PageSpot>& spots, int width, int height);

}  // namespace eng
