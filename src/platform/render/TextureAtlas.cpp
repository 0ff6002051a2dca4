/*
 * Packs small RGBA pictures into shared pages so that many can be drawn from one texture. Put
 * looks through the pages in order, finds or opens a shelf there, and has Upload copy the picture
 * in with its border. The slot it returns carries the page index, which Release needs to count
 * that page's pictures down. Space comes back a whole page at a time, so a single live picture
 * keeps its page's shelves as they are.
 */
#include "platform/render/TextureAtlas.h"

#include <algorithm>
#include <cstring>

namespace platform::render {

std::unique_ptr<TextureAtlas::Page> TextureAtlas::NewPage() {
    auto page = std::make_unique<Page>();
    glBindTexture(GL_TEXTURE_2D, page->texture.Id());
    // Null data only allocates storage, whose texels stay undefined until Upload writes them.
    // There is just level 0, so a mipmap min filter would leave the texture incomplete.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Interface pictures are placed on whole pixels at their own size, where nearest sampling is exact
    // and, on software renderers, several times cheaper; scaled (3D) ones bind a filtering sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return page;
}

std::optional<AtlasSlot> TextureAtlas::Put(const std::uint8_t* rgba, int width, int height) {
    const int w = width + 2, h = height + 2;
    // The border counts towards the limit: the largest picture is 510 x 510.
    if (width <= 0 || height <= 0 || w > kPageSize || h > kPageSize) return std::nullopt;
    for (std::size_t index = 0; index < static_cast<std::size_t>(kMaxPages); ++index) {
        if (index == pages_.size()) pages_.push_back(NewPage());
        Page& page = *pages_[index];
        // The lowest shelf it fits, not much taller than it; else a new shelf.
        Shelf* best = nullptr;
        // For a picture 20 high, h is 22 and shelves 22 to 29 high qualify.
        for (Shelf& shelf : page.shelves)
            if (shelf.height >= h && shelf.height <= h + h / 4 + 2 && shelf.x + w <= kPageSize &&
                (!best || shelf.height < best->height))
                best = &shelf;
        if (!best && page.top + h <= kPageSize) {
            page.shelves.push_back({page.top, h, 0});
            page.top += h;
            // Taken after push_back, which may move the shelves.
            best = &page.shelves.back();
        }
        if (!best) continue;
        const int x = best->x, y = best->y;
        best->x += w;
        ++page.live;
        Upload(page, x, y, rgba, width, height);
        constexpr auto size = static_cast<float>(kPageSize);
        AtlasSlot slot;
        slot.page = static_cast<int>(index);
        // The coordinates skip the border: a picture 62 wide at x 0 spans 1/512 to 63/512.
        slot.place = {page.texture.Id(),
                      {static_cast<float>(x + 1) / size, static_cast<float>(y + 1) / size},
                      {static_cast<float>(x + 1 + width) / size, static_cast<float>(y + 1 + height) / size}};
        return slot;
    }
    return std::nullopt;
}

void TextureAtlas::Upload(const Page& page, int x, int y, const std::uint8_t* rgba, int width, int height) {
    const int w = width + 2, h = height + 2;
    std::vector<std::uint8_t> bordered(static_cast<std::size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        // Clamping repeats the first and last rows: for height 3, the five rows read source rows
        // 0, 0, 1, 2, 2.
        const int from = std::clamp(row - 1, 0, height - 1);
        const std::uint8_t* source = rgba + static_cast<std::size_t>(from) * width * 4;
        std::uint8_t* target = &bordered[static_cast<std::size_t>(row) * w * 4];
        std::memcpy(target, source, 4);
        std::memcpy(target + 4, source, static_cast<std::size_t>(width) * 4);
        std::memcpy(target + static_cast<std::size_t>(w - 1) * 4, source + static_cast<std::size_t>(width - 1) * 4, 4);
    }
    glBindTexture(GL_TEXTURE_2D, page.texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bordered.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void TextureAtlas::Release(const AtlasSlot& slot) {
    if (slot.page < 0 || slot.page >= static_cast<int>(pages_.size())) return;
    Page& page = *pages_[static_cast<std::size_t>(slot.page)];
    if (--page.live > 0) return;
    // The old texels stay in the texture; later uploads overwrite them.
    page.shelves.clear();
    page.top = 0;
}

}  // namespace platform::render
