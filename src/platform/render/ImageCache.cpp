/*
 * Loads PNG files into mipmapped GL textures on first request and hands out the stored texture
 * from then on. Get looks among the loaded images, then among the paths that failed, and only then
 * goes to the disk, decodes to RGBA and uploads. It needs a current GL context, and so does
 * destroying the cache, which deletes the textures.
 */
#include "platform/render/ImageCache.h"

#ifdef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#else
#include <png.h>
#endif

#include <cstring>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/Mipmaps.h"

namespace platform::render {

namespace {

// A PNG file's pixels as RGBA rows, top first; the reason when it cannot be read.
bool ReadPng(const std::string& file, std::vector<std::uint8_t>& pixels, int& width, int& height,
             std::string& why) {
#ifdef __EMSCRIPTEN__
    SDL_Surface* loaded = IMG_Load(file.c_str());
    // On a little-endian machine this format lies in memory as the bytes R, G, B, A, the order
    // GL_RGBA uploads expect.
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        why = IMG_GetError();
        return false;
    }
    width = rgba->w;
    height = rgba->h;
    pixels.resize(static_cast<std::size_t>(width) * height * 4);
    // Row by row, because the surface's pitch may be larger than width * 4.
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * width * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(width) * 4);
    SDL_FreeSurface(rgba);
    return true;
#else
    // libpng itself rather than SDL2_image, which would load the JPEG, TIFF and WebP libraries as well.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        why = image.message;
        return false;
    }
    // Set before the size is asked for, since PNG_IMAGE_SIZE depends on the format: four bytes a
    // pixel here.
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        why = image.message;
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
#endif
}

}  // namespace

ImageCache::ImageCache() {
#ifdef __EMSCRIPTEN__
    IMG_Init(IMG_INIT_PNG);
#endif
}

ImageCache::~ImageCache() {
    images_.clear();
#ifdef __EMSCRIPTEN__
    IMG_Quit();
#endif
}

// The pointer stays valid until the cache is destroyed: entries are not erased before that, and a
// std::map does not move its nodes when others are added.
const ImageTexture* ImageCache::Get(std::string_view path) {
    if (path.empty()) return nullptr;
    if (auto found = images_.find(path); found != images_.end()) return &found->second;
    // A failed path is not tried again, even if the file turns up later.
    if (missing_.contains(path)) return nullptr;

    auto file = Resources::Resolve(path, {".png"});
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    std::string why = "no such file";
    // Without a file ReadPng is not called, and the log shows the reason set above.
    if (!file || !ReadPng(file->string(), pixels, width, height, why) || width <= 0 || height <= 0) {
        Log::Warn("image '{}' cannot be loaded: {}", path, why);
        missing_.emplace(std::string(path), true);
        return nullptr;
    }
    // Built in place, as a GlTexture cannot be copied; its constructor makes the texture name
    // bound below.
    ImageTexture& image = images_[std::string(path)];
    image.width = width;
    image.height = height;
    glBindTexture(GL_TEXTURE_2D, image.texture.Id());
    UploadWithMipmaps(pixels, width, height);
    // This filter samples between mipmap levels, so it depends on the whole chain uploaded above.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps linear filtering at one edge from blending in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return &image;
}

}  // namespace platform::render
