#include "platform/render/ImageCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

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
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Warn("image '{}' cannot be loaded{}{}", path, file ? ": " : "", file ? IMG_GetError() : "");
        missing_.emplace(std::string(path), true);
        return nullptr;
    }
    ImageTexture& image = images_[std::string(path)];
    image.width = rgba->w;
    image.height = rgba->h;
    glBindTexture(GL_TEXTURE_2D, image.texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &image;
}

}  // namespace platform::render
