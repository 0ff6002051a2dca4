#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/render/Gl.h"

namespace platform::render {

struct ImageTexture {
    GlTexture texture;
    int width = 0;
    int height = 0;
};

// Sprites by resource path ("Images/upgrade") from PNG files under the asset root, loaded once.
class ImageCache {
public:
    ImageCache();
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // nullptr, reported once per path, when the image is missing or unreadable.
    const ImageTexture* Get(std::string_view path);

private:
    std::map<std::string, ImageTexture, std::less<>> images_;
    std::map<std::string, bool, std::less<>> missing_;
};

}  // namespace platform::render
