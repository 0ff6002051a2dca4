/*
 * Collects rectangles as textured quads between Begin and End, then draws them with a projection
 * that maps one unit to one pixel. Rounded rectangles are cut into pieces that go through the same
 * path as plain ones.
 */
#include "platform/render/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/UnlitShader.h"

namespace platform::render {

void SpriteBatch::Begin(Vec2 viewportSize) {
    // At least one pixel each way, or the projection in End would divide by zero.
    viewport_ = glm::max(viewportSize, Vec2(1, 1));
    triangles_.Begin();
}

void SpriteBatch::Add(Vec2 min, Vec2 max, const Color& color, GLuint texture, Vec2 uv0, Vec2 uv1) {
    if (color.a <= 0.001f || max.x <= min.x || max.y <= min.y) return;
    // Both texture corners become the same point, so the whole rectangle samples one solid spot.
    if (!texture) {
        texture = shader_.Disc().texture;
        uv0 = uv1 = shader_.SolidUv();
    }
    auto corner = [&](float x, float y, float u, float v) {
        return TriangleBatch::Vertex{{x, y, 0}, {u, v}, color};
    };
    triangles_.Quad(texture, corner(min.x, min.y, uv0.x, uv0.y), corner(max.x, min.y, uv1.x, uv0.y),
                    corner(max.x, max.y, uv1.x, uv1.y), corner(min.x, max.y, uv0.x, uv1.y));
}

void SpriteBatch::AddRounded(Vec2 min, Vec2 max, float radius, const Color& color) {
    min = glm::round(min);
    max = glm::round(max);
    Vec2 half = (max - min) * 0.5f;
    // The radius is at most half the shorter side: a 10 by 40 box asked for 8 gets 5. Its middle
    // column then has no width, and Add drops those pieces.
    int corner = static_cast<int>(std::floor(std::clamp(radius, 0.0f, std::min(half.x, half.y))));
    corner = std::min(corner, UnlitShader::kLargestCorner);
    if (corner < 1) {
        Add(min, max, color);
        return;
    }
    // Nine pieces: the corners are the disc's quarters, the edges and the middle its opaque centre lines.
    auto r = static_cast<float>(corner);
    const float xs[4] = {min.x, min.x + r, max.x - r, max.x};
    const float ys[4] = {min.y, min.y + r, max.y - r, max.y};
    const float uvs[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    const TexturePlace disc = shader_.Corner(corner);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Add({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, color, disc.texture,
                disc.At({uvs[column], uvs[row]}), disc.At({uvs[column + 1], uvs[row + 1]}));
}

void SpriteBatch::End() {
    triangles_.Draw(shader_, glm::ortho(0.0f, viewport_.x, 0.0f, viewport_.y, -1.0f, 1.0f));
}

}  // namespace platform::render
