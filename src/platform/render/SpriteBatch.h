#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"

namespace platform::render {

// Textured, tinted rectangles in screen pixels (origin bottom-left), drawn in the order they are added.
class SpriteBatch {
public:
    SpriteBatch();

    // Starts a batch over a viewport of the given size in pixels.
    void Begin(Vec2 viewportSize);
    // texture 0: a plain rectangle. uv0/uv1: the texture corners at min and max (images are stored top row
    // first).
    void Add(Vec2 min, Vec2 max, const Color& color, GLuint texture = 0, Vec2 uv0 = {0, 1},
             Vec2 uv1 = {1, 0});
    // A rectangle with rounded corners, for buttons and panels; radius in pixels.
    void AddRounded(Vec2 min, Vec2 max, float radius, const Color& color);
    void End();

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
        float localX, localY, halfX, halfY, radius;
    };
    void Flush();
    void Push(Vec2 min, Vec2 max, const Color& color, GLuint texture, Vec2 uv0, Vec2 uv1, float roundness);

    Program program_;
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    GlTexture white_;
    std::vector<Vertex> vertices_;
    GLuint boundTexture_ = 0;
    Vec2 viewport_{1, 1};
};

}  // namespace platform::render
