#pragma once

#include <array>

#include "platform/core/Math.h"

namespace platform::render {

// The six planes of the space a view-projection matrix keeps (-w <= x, y, z <= w), in world space:
// a point p is on the kept side of plane q when dot(q, (p, 1)) >= 0.
using Frustum = std::array<Vec4, 6>;
Frustum FrustumOf(const Mat4& viewProjection);

// Whether all of a local box (centre, half extents) placed by an affine model matrix lies beyond one
// plane of the frustum. Every triangle inside such a box would be clipped away whole, so skipping the
// box changes no pixel; a box that only might be outside is kept.
bool OutsideFrustum(const Frustum& frustum, const Mat4& model, Vec3 centre, Vec3 halfExtents);

}  // namespace platform::render
