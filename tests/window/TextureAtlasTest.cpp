/*
 * Checks a texture atlas against real GL by packing generated pictures, reading the page texels
 * back and comparing them byte by byte with the source. The fixture opens a hidden window, so a GL
 * context exists before a test builds its atlas. One test follows pictures from Put through
 * placement, border texels and Release to the reuse of their page; the other fills the pages until
 * Put has to refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/Gl.h"
#include "platform/render/GlWindow.h"
#include "platform/render/TextureAtlas.h"

namespace {

using platform::render::AtlasSlot;
using platform::render::TextureAtlas;

// Neighbouring texels differ by 28 in each channel, modulo 256, so a picture copied one texel off
// sideways does not match. The seed shifts the whole pattern, which tells one picture from
// another.
std::vector<std::uint8_t> Picture(int width, int height, std::uint8_t seed) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(seed + i * 7);
    return rgba;
}

// A page's texels in a rectangle, read back through a framebuffer (rows from the page's first).
std::vector<std::uint8_t> ReadPage(GLuint texture, int x, int y, int width, int height) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Binds framebuffer 0, not whatever was bound before the call. Deleting the framebuffer leaves
    // the attached page texture intact.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return texels;
}

class TextureAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::render::WindowSettings window;
        window.visible = false;
        window.allowOffscreen = true;
        std::string why;
        context_ = platform::render::GlWindow::Open(window, &why);
        ASSERT_TRUE(context_) << why;
    }
    // Outlives the test body, so an atlas local to a test is destroyed while its context still
    // exists.
    std::unique_ptr<platform::render::GlWindow> context_;
};

struct Texels {
    int x0, y0, x1, y1;  // with the border
};
// The slot's uv range covers the picture alone, so one texel is added on each side. A picture 62
// wide whose uv0.x is 1 / kPageSize gives x0 = 0 and x1 = 64, with x1 and y1 exclusive. Rounding
// absorbs the float error of the division.
Texels Bordered(const AtlasSlot& slot) {
    auto texel = [](float uv) { return static_cast<int>(std::lround(uv * TextureAtlas::kPageSize)); };
    return {texel(slot.place.uv0.x) - 1, texel(slot.place.uv0.y) - 1, texel(slot.place.uv1.x) + 1,
            texel(slot.place.uv1.y) + 1};
}

TEST_F(TextureAtlasTest, PlacesPicturesApartWithTheirEdgesRepeatedAndReusesAPageLetGo) {
    TextureAtlas atlas;
    struct Size {
        int width, height;
    };
    const std::vector<Size> sizes = {{62, 62}, {120, 40}, {7, 38}, {300, 90}, {1, 1}, {256, 256}, {40, 41}, {509, 3}};
    std::vector<AtlasSlot> slots;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        auto rgba = Picture(sizes[i].width, sizes[i].height, static_cast<std::uint8_t>(i * 31));
        auto slot = atlas.Put(rgba.data(), sizes[i].width, sizes[i].height);
        ASSERT_TRUE(slot) << i;
        const Texels t = Bordered(*slot);
        EXPECT_EQ(t.x1 - t.x0, sizes[i].width + 2) << i;
        EXPECT_EQ(t.y1 - t.y0, sizes[i].height + 2) << i;
        EXPECT_GE(t.x0, 0);
        EXPECT_GE(t.y0, 0);
        EXPECT_LE(t.x1, TextureAtlas::kPageSize);
        EXPECT_LE(t.y1, TextureAtlas::kPageSize);
        for (std::size_t j = 0; j < slots.size(); ++j) {
            if (slots[j].page != slot->page) continue;
            const Texels o = Bordered(slots[j]);
            // Two rectangles are apart if one axis separates them. Sharing an edge is allowed,
            // since the upper bounds are exclusive.
            EXPECT_TRUE(t.x1 <= o.x0 || o.x1 <= t.x0 || t.y1 <= o.y0 || o.y1 <= t.y0) << i << " overlaps " << j;
        }
        // The picture and its border as they are on the page.
        const auto page = ReadPage(slot->place.texture, t.x0, t.y0, t.x1 - t.x0, t.y1 - t.y0);
        const int w = t.x1 - t.x0;
        bool same = true;
        for (int y = 0; y < t.y1 - t.y0; ++y)
            for (int x = 0; x < w; ++x) {
                // Maps a page texel to its source texel, with the border taking the nearest edge.
                // At width 7, x = 0 and x = 1 both read column 0, and x = 8 reads column 6.
                const int sx = std::clamp(x - 1, 0, sizes[i].width - 1);
                const int sy = std::clamp(y - 1, 0, sizes[i].height - 1);
                for (int c = 0; c < 4; ++c)
                    same = same && page[(static_cast<std::size_t>(y) * w + x) * 4 + c] ==
                                       rgba[(static_cast<std::size_t>(sy) * sizes[i].width + sx) * 4 + c];
            }
        EXPECT_TRUE(same) << "picture " << i << " or its border differs on the page";
        slots.push_back(*slot);
    }
    // With its border this needs kPageSize + 1 texels across, one more than a page has.
    auto tooBig = Picture(TextureAtlas::kPageSize - 1, 4, 0);
    EXPECT_FALSE(atlas.Put(tooBig.data(), TextureAtlas::kPageSize - 1, 4)) << "no room for its border";

    // Once every picture of a page is let go, its space is used from the start again.
    const int firstPage = slots[0].page;
    for (const AtlasSlot& slot : slots)
        if (slot.page == firstPage) atlas.Release(slot);
    auto again = Picture(10, 10, 3);
    auto slot = atlas.Put(again.data(), 10, 10);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->page, firstPage);
    EXPECT_EQ(Bordered(*slot).x0, 0);
    EXPECT_EQ(Bordered(*slot).y0, 0);
}

TEST_F(TextureAtlasTest, FullPagesLeaveThePictureToATextureOfItsOwn) {
    TextureAtlas atlas;
    // The largest square that fits: its border brings it to exactly kPageSize, so each Put uses up
    // a page.
    const int side = TextureAtlas::kPageSize - 2;
    auto rgba = Picture(side, side, 9);
    for (int page = 0; page < TextureAtlas::kMaxPages; ++page) ASSERT_TRUE(atlas.Put(rgba.data(), side, side));
    EXPECT_FALSE(atlas.Put(rgba.data(), 1, 1));
    EXPECT_EQ(atlas.PageCount(), static_cast<std::size_t>(TextureAtlas::kMaxPages));
}

}  // namespace
