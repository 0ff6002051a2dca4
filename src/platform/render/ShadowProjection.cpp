#include "platform/render/ShadowProjection.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace platform::render {
namespace {

// Below this steepness the ground projection would stretch texels too far.
constexpr float kSteepestGroundLight = 0.25f;

float Snap(float value, float step) {
    return std::round(value / step) * step;
}

}  // namespace

Mat4 ShadowViewProjection(Vec3 lightDirection, Vec3 focus, const ShadowArea& area) {
    Vec3 d = glm::normalize(lightDirection);
    float texel = 2.0f * area.halfExtent / static_cast<float>(area.mapSize);
    if (std::abs(d.y) < kSteepestGroundLight) {
        Vec3 up = Vec3(0, 1, 0);
        Mat4 rotation = glm::lookAt(Vec3(0), d, up);
        Vec3 centre = Vec3(rotation * Vec4(focus, 1));
        centre = Vec3(Snap(centre.x, texel), Snap(centre.y, texel), Snap(centre.z, texel));
        Mat4 view = glm::translate(Mat4(1), -centre) * rotation;
        // The view looks down -z: a point nearer the light has a larger z, so the near plane is in front.
        Mat4 projection = glm::ortho(-area.halfExtent, area.halfExtent, -area.halfExtent, area.halfExtent,
                                     -area.depthHalfRange, area.depthHalfRange);
        return projection * view;
    }

    // Ground coordinates of the point's shadow: p.xz - p.y * d.xz / d.y.
    float sx = d.x / d.y, sz = d.z / d.y;
    float groundX = Snap(focus.x - focus.y * sx, texel);
    float groundZ = Snap(focus.z - focus.y * sz, texel);
    float scale = 1.0f / area.halfExtent;
    float depthScale = 1.0f / area.depthHalfRange;
    float focusDepth = Snap(glm::dot(focus, d), texel);
    Mat4 m(0.0f);  // column-major: m[column][row]
    m[0][0] = scale;
    m[1][0] = -sx * scale;
    m[3][0] = -groundX * scale;
    m[1][1] = -sz * scale;
    m[2][1] = scale;
    m[3][1] = -groundZ * scale;
    m[0][2] = d.x * depthScale;
    m[1][2] = d.y * depthScale;
    m[2][2] = d.z * depthScale;
    m[3][2] = -focusDepth * depthScale;
    m[3][3] = 1.0f;
    return m;
}

}  // namespace platform::render
