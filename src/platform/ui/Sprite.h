#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Rect.h"

namespace platform {

// A named part of an image: the image's resource path and a rectangle in its pixels, measured from
// the top-left corner. An empty rectangle stands for the whole image.
struct Sprite {
    std::string name;
    std::string texture;
    Rect pixels;
};

// Every sprite stored at a resource path, in the order the sheet lists them. A sprite sheet is an
// image "<path>.png" with "<path>.json" beside it:
//   {"sprites": [{"name": "coin", "x": 0, "y": 0, "width": 64, "height": 64}, ...]}
// An image without a sheet holds one sprite, the whole image, named after its file. A sheet that
// cannot be read logs an error and holds none.
std::vector<Sprite> LoadSprites(std::string_view path);

}  // namespace platform
