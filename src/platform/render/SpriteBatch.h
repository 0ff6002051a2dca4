#pragma once

#include "platform/core/Math.h"
#include "platform/render/Gl.h"
#include "platform/render/TriangleBatch.h"

namespace platform::render {

class UnlitShader;

// Textured, tinted rectangles in screen pixels (origin bottom-left), drawn in the order they are added,
// in one upload per frame. Rounded corners come from the shader's disc texture, not from per-pixel
// maths, which keeps software renderers on their fast path.
class SpriteBatch {
public:
    explicit SpriteBatch(UnlitShader& shader) : shader_(shader) {}

    // Starts a batch over a viewport of the given size in pixels.
    void Begin(Vec2 viewportSize);
    // texture 0: a plain rectangle. uv0/uv1: the texture corners at min and max (images are stored top row
    // first).
    void Add(Vec2 min, Vec2 max, const Color& color, GLuint texture = 0, Vec2 uv0 = {0, 1},
             Vec2 uv1 = {1, 0});
    // A rectangle with rounded corners, for buttons and panels; radius in pixels. Its edges are moved to
    // whole pixels, where the corners are exact.
    void AddRounded(Vec2 min, Vec2 max, float radius, const Color& color);
    void End();

private:
    UnlitShader& shader_;
    TriangleBatch triangles_;
    Vec2 viewport_{1, 1};
};

}  // namespace platform::render
