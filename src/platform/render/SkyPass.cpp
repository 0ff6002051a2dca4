/*
 * Finds the part of the screen that looks above the eye's height, slices it into bands and colours
 * each corner by its view direction. One polygon clipper does both the cut at the horizon and the
 * slicing. The sky is placed at the far plane and tested against existing depth, so the opaque
 * shapes must already be drawn.
 */
#include "platform/render/SkyPass.h"

#include <algorithm>
#include <cmath>

#include "platform/render/UnlitShader.h"

namespace platform::render {
namespace {

// Bands across the sky above the horizon; the gradient is linear inside each.
constexpr int kBands = 24;

}  // namespace

std::vector<Vec2> ClipPolygon(const std::vector<Vec2>& polygon, float a, float b, float c) {
    std::vector<Vec2> clipped;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& p = polygon[i];
        const Vec2& q = polygon[(i + 1) % polygon.size()];
        float sp = a * p.x + b * p.y + c;
        float sq = a * q.x + b * q.y + c;
        if (sp >= 0) clipped.push_back(p);
        // The signs differ here, so sp - sq cannot be zero. With sp = 1 and sq = -3 the new corner
        // lies a quarter of the way from p to q.
        if ((sp >= 0) != (sq >= 0)) clipped.push_back(p + (q - p) * (sp / (sp - sq)));
    }
    // Fewer than three corners enclose no area; callers test for an empty result.
    if (clipped.size() < 3) clipped.clear();
    return clipped;
}

std::vector<Vec2> SkyPolygon(const Mat4& inverseViewProjection, Vec3 cameraPosition) {
    // The height above the eye is affine across the far plane: fit it to three corners and clip.
    auto up = [&](Vec2 ndc) {
        Vec4 far = inverseViewProjection * Vec4(ndc, 1, 1);
        return far.y / far.w - cameraPosition.y;
    };
    float origin = up({0, 0});
    float a = up({1, 0}) - origin;
    float b = up({0, 1}) - origin;
    std::vector<Vec2> screen{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    return ClipPolygon(screen, a, b, origin);
}

Color SkyColor(Vec3 direction, const Color& top, const Color& horizon) {
    float length = glm::length(direction);
    // Full top colour is reached at a normalised y of 0.625. The root makes the colour change
    // fastest near the horizon: height 0.25 already gives t = 0.5.
    float height = length > 0 ? std::clamp(direction.y / length * 1.6f, 0.0f, 1.0f) : 0.0f;
    float t = std::sqrt(height);
    return {horizon.r + (top.r - horizon.r) * t, horizon.g + (top.g - horizon.g) * t,
            horizon.b + (top.b - horizon.b) * t, 1};
}

void SkyPass::Draw(const UnlitShader& shader, const Mat4& inverseViewProjection, Vec3 cameraPosition,
                   const Color& top, const Color& horizon) {
    std::vector<Vec2> sky = SkyPolygon(inverseViewProjection, cameraPosition);
    if (sky.empty()) return;
    float low = 1, high = -1;
    for (Vec2 p : sky) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    auto vertex = [&](Vec2 ndc) {
        Vec4 far = inverseViewProjection * Vec4(ndc, 1, 1);
        Vec3 direction = Vec3(far) / far.w - cameraPosition;
        return TriangleBatch::Vertex{{ndc, 1.0f}, shader.SolidUv(), SkyColor(direction, top, horizon)};
    };
    triangles_.Begin();
    for (int band = 0; band < kBands; ++band) {
        // Bands are thinner near the horizon, where the gradient changes fastest.
        float t0 = static_cast<float>(band) / kBands, t1 = static_cast<float>(band + 1) / kBands;
        // Squaring makes the first band 1/576 of the sky's screen height and the last 47/576.
        float y0 = low + (high - low) * t0 * t0, y1 = low + (high - low) * t1 * t1;
        std::vector<Vec2> piece = ClipPolygon(ClipPolygon(sky, 0, 1, -y0), 0, -1, y1);
        for (std::size_t i = 1; i + 1 < piece.size(); ++i)
            triangles_.Triangle(shader.Disc().texture, vertex(piece[0]), vertex(piece[i]), vertex(piece[i + 1]));
    }
    // Only where no shape stands: the depth there is still the cleared far value.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth equals the cleared value, so a strict less-than test would reject it
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    triangles_.Draw(shader, Mat4(1));
    // The mask also governs clearing the depth buffer, so writes must be on again afterwards.
    glDepthMask(GL_TRUE);
}

}  // namespace platform::render
