/*
 * Builds a mipmap chain on the CPU and sends every level to the texture bound to GL_TEXTURE_2D.
 * The full picture goes up as level 0; a working copy is then halved and uploaded again and again
 * until both sides are 1. The unpack alignment is 1 during the uploads and is set to 4 at the end,
 * whatever it was before.
 */
#include "platform/render/Mipmaps.h"

#include <algorithm>

namespace platform::render {

std::vector<std::uint8_t> HalveRgba(const std::vector<std::uint8_t>& rgba, int width, int height,
                                    int& halfWidth, int& halfHeight) {
    halfWidth = std::max(1, width / 2);
    halfHeight = std::max(1, height / 2);
    std::vector<std::uint8_t> half(static_cast<std::size_t>(halfWidth) * halfHeight * 4);
    for (int y = 0; y < halfHeight; ++y) {
        // The source rows and columns this texel covers: two, or three at an odd edge.
        int y0 = std::min(y * 2, height - 1);
        // The last row runs on to the picture's edge: with a height of 5, halfHeight is 2 and row
        // 1 covers source rows 2 to 4.
        int y1 = y == halfHeight - 1 ? height - 1 : std::min(y * 2 + 1, height - 1);
        for (int x = 0; x < halfWidth; ++x) {
            int x0 = std::min(x * 2, width - 1);
            int x1 = x == halfWidth - 1 ? width - 1 : std::min(x * 2 + 1, width - 1);
            for (int channel = 0; channel < 4; ++channel) {
                unsigned sum = 0, count = 0;
                for (int sy = y0; sy <= y1; ++sy)
                    for (int sx = x0; sx <= x1; ++sx, ++count)
                        sum += rgba[(static_cast<std::size_t>(sy) * width + sx) * 4 + channel];
                // Adding half the count rounds to the nearest value: four texels summing to 10
                // give (10 + 2) / 4 = 3.
                half[(static_cast<std::size_t>(y) * halfWidth + x) * 4 + channel] =
                    static_cast<std::uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return half;
}

void UploadWithMipmaps(const std::vector<std::uint8_t>& rgba, int width, int height) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<std::uint8_t> level = rgba;
    int levelWidth = width, levelHeight = height;
    // The longer side decides the number of levels: 5 x 2 is followed by 2 x 1 and 1 x 1.
    for (GLint index = 1; levelWidth > 1 || levelHeight > 1; ++index) {
        int nextWidth = 0, nextHeight = 0;
        level = HalveRgba(level, levelWidth, levelHeight, nextWidth, nextHeight);
        levelWidth = nextWidth;
        levelHeight = nextHeight;
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA, levelWidth, levelHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace platform::render
