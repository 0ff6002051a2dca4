#pragma once

#include "platform/core/Math.h"

namespace platform::render {

// The square of the world a shadow map covers and how finely.
struct ShadowArea {
    float halfExtent = 18;      // units either side of the focus
    float depthHalfRange = 70;  // units either side of the focus along the light
    int mapSize = 1024;         // texels across
};

// World to shadow-map clip space (-1..1 on every axis) for a directional light travelling along
// lightDirection, covering the area around focus. Points nearer the light get smaller depths.
//
// While the light comes from above, the map is laid on the ground: x and y are where a point's shadow
// falls on the plane y = 0 (world x and z), so the texel grid follows the floor's axes and the shadow
// edges of the track's boxes run along it instead of stair-stepping. The area moves by whole texels,
// so edges do not crawl as the camera moves (and the matrix stays the same while it moves less than
// that). A light close to the horizon gets an ordinary orthographic
// view along the light.
Mat4 ShadowViewProjection(Vec3 lightDirection, Vec3 focus, const ShadowArea& area);

}  // namespace platform::render
