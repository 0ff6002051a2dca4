#include "platform/render/Culling.h"

#include <cmath>

namespace platform::render {

Frustum FrustumOf(const Mat4& viewProjection) {
    // Row i of the matrix gives clip coordinate i; glm stores columns.
    auto row = [&](int i) {
        return Vec4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i], viewProjection[3][i]);
    };
    const Vec4 w = row(3);
    return {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
}

bool OutsideFrustum(const Frustum& frustum, const Mat4& model, Vec3 centre, Vec3 halfExtents) {
    for (const Vec4& plane : frustum) {
        // The plane in the box's own space: dot(q, M x) = dot(transpose(M) q, x).
        const Vec4 local = glm::transpose(model) * plane;
        const Vec3 normal(local);
        const float reach = std::abs(normal.x) * halfExtents.x + std::abs(normal.y) * halfExtents.y +
                            std::abs(normal.z) * halfExtents.z;
        if (glm::dot(normal, centre) + local.w + reach < 0) return true;
    }
    return false;
}

}  // namespace platform::render
