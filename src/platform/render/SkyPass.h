#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/TriangleBatch.h"

namespace platform::render {

class UnlitShader;

// The part of the screen (normalised device coordinates, a convex polygon, possibly empty) where the
// view looks above the horizon. Below it the sky is the plain horizon colour the frame is cleared with.
std::vector<Vec2> SkyPolygon(const Mat4& inverseViewProjection, Vec3 cameraPosition);

// The part of a convex polygon where a * x + b * y + c >= 0.
std::vector<Vec2> ClipPolygon(const std::vector<Vec2>& polygon, float a, float b, float c);

// The sky's colour looking along a direction: the horizon colour at and below the horizon, rising to
// the top colour.
Color SkyColor(Vec3 direction, const Color& top, const Color& horizon);

// The sky gradient, drawn at the far plane after the opaque shapes and only above the horizon, as thin
// bands coloured at their corners: software renderers pay for every shaded pixel.
class SkyPass {
public:
    void Draw(const UnlitShader& shader, const Mat4& inverseViewProjection, Vec3 cameraPosition,
              const Color& top, const Color& horizon);

private:
    TriangleBatch triangles_;
};

}  // namespace platform::render
