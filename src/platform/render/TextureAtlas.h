#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"

namespace platform::render {

// Where a picture is: its texture and the texture coordinates of its top-left (uv0) and bottom-right
// (uv1) corners, rows counted from the top.
struct TexturePlace {
    GLuint texture = 0;
    Vec2 uv0{0, 0};
    Vec2 uv1{1, 1};
    // A point given in the picture's own coordinates, 0..1 across it.
    Vec2 At(Vec2 uv) const { return uv0 + (uv1 - uv0) * uv; }
};

struct AtlasSlot {
    TexturePlace place;
    int page = -1;
};

// Small pictures (texts, rounded corners) share a few textures, sampled nearest, so the interface is
// drawn with hardly a texture switch: a software renderer copies its whole drawing state, tens of
// kilobytes, at every switch. Each picture has a one-texel border repeating its edge, so sampling inside
// its place, filtered or not, reads what a texture of its own clamped to its edges would. Pictures sit
// on shelves; a page's space is used again once all of its pictures have been let go.
class TextureAtlas {
public:
    static constexpr int kPageSize = 512;
    static constexpr int kMaxPages = 4;

    TextureAtlas() = default;
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Copies an RGBA picture (rows top first) onto a page; nothing when it is too big for a page or
    // every page is full, and the caller gives it a texture of its own.
    std::optional<AtlasSlot> Put(const std::uint8_t* rgba, int width, int height);
    void Release(const AtlasSlot& slot);
    std::size_t PageCount() const { return pages_.size(); }

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        GlTexture texture;
        std::vector<Shelf> shelves;
        int top = 0;
        int live = 0;
    };
    static std::unique_ptr<Page> NewPage();
    static void Upload(const Page& page, int x, int y, const std::uint8_t* rgba, int width, int height);

    std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace platform::render
