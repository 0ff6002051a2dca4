/*
 * Collects vertices on the CPU, uploads them together and issues one draw call per run of
 * consecutive triangles that share a texture. Triangle and Quad first count their vertices into a
 * run and then append them, so runs_ and vertices_ grow in step. Draw walks the runs in order and
 * clears both lists.
 */
#include "platform/render/TriangleBatch.h"

#include <cstddef>

#include "platform/render/UnlitShader.h"

namespace platform::render {

TriangleBatch::TriangleBatch() {
    vertexArray_.Bind();
    // Each glVertexAttribPointer call records the buffer bound at that moment, so this bind has to
    // come first.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

void TriangleBatch::Begin() {
    vertices_.clear();
    runs_.clear();
}

// Call before appending: a new run starts at the current vertices_.size(). A quad and a triangle
// with texture 5, then a triangle with texture 7, give the runs {5, 0, 9} and {7, 9, 3}.
void TriangleBatch::Reserve(GLuint texture, GLsizei count) {
    if (runs_.empty() || runs_.back().texture != texture)
        runs_.push_back({texture, static_cast<GLint>(vertices_.size()), 0});
    runs_.back().count += count;
}

void TriangleBatch::Triangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c) {
    Reserve(texture, 3);
    vertices_.insert(vertices_.end(), {a, b, c});
}

void TriangleBatch::Quad(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    Reserve(texture, 6);
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void TriangleBatch::Draw(const UnlitShader& shader, const Mat4& toClip) {
    if (vertices_.empty()) return;
    shader.Use(toClip);
    vertexArray_.Bind();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    for (const Run& run : runs_) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    glBindVertexArray(0);
    Begin();
}

}  // namespace platform::render
