#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"

namespace platform::render {

class UnlitShader;

// Textured, tinted triangles for the unlit shader, drawn in the order they are added. Everything added
// between Begin and Draw goes to the GPU in one upload: rewriting a vertex buffer that an earlier draw
// of the frame still reads makes software renderers wait for that draw. So each pass of a frame has a
// batch of its own.
class TriangleBatch {
public:
    struct Vertex {
        Vec3 position;
        Vec2 uv;
        Color color;
    };

    TriangleBatch();
    void Begin();
    bool Empty() const { return vertices_.empty(); }
    void Triangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c);
    // Corners in order around the quad.
    void Quad(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
    // Draws what was added with the shader (made current here), then starts over.
    void Draw(const UnlitShader& shader, const Mat4& toClip);

private:
    // A run of triangles with one texture.
    struct Run {
        GLuint texture;
        GLint first;
        GLsizei count;
    };
    void Reserve(GLuint texture, GLsizei count);

    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
};

}  // namespace platform::render
