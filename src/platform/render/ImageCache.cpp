/*
 * Loads PNG sprites into mipmapped GL textures on first request and answers later requests from
 * memory. A failed path is remembered as well, so it costs one disk access and one warning.
 * Creation, Get and destruction need the GL context current.
 */
#include "platform/render/ImageCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/Mipmaps.h"

namespace platform::render {

ImageCache::ImageCache() {
    IMG_Init(IMG_INIT_PNG);
}

ImageCache::~ImageCache() {
    images_.clear();
    IMG_Quit();
}

const ImageTexture* ImageCache::Get(std::string_view path) {
    if (path.empty()) return nullptr;
    if (auto found = images_.find(path); found != images_.end()) return &found->second;
    if (missing_.contains(path)) return nullptr;

    auto file = Resources::Resolve(path, {".png"});
    SDL_Surface* loaded = file ? IMG_Load(file->string().c_str()) : nullptr;
    // Whatever the file's own format, the pixels become 32-bit here, which on a little-endian
    // machine lie in memory as R, G, B, A.
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Warn("image '{}' cannot be loaded{}{}", path, file ? ": " : "", file ? IMG_GetError() : "");
        missing_.emplace(std::string(path), true);
        return nullptr;
    }
    // A map never moves its entries, so the pointer returned stays valid while later images are
    // added.
    ImageTexture& image = images_[std::string(path)];
    image.width = rgba->w;
    image.height = rgba->h;
    // SDL may pad each row to a pitch wider than width * 4, so the rows are copied one by one into
    // a tight buffer.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            &pixels[static_cast<std::size_t>(y) * rgba->w * 4],
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    glBindTexture(GL_TEXTURE_2D, image.texture.Id());
    UploadWithMipmaps(pixels, rgba->w, rgba->h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering from blending in the opposite edge of the sprite.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &image;
}

}  // namespace platform::render
