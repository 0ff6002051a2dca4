#include "platform/render/SpriteBatch.h"

#include <algorithm>
#include <cstddef>

namespace platform::render {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in vec4 corner;
layout(location = 4) in float radius;
uniform vec2 viewport;
out vec2 vUv;
out vec4 vColor;
out vec4 vCorner;
out float vRadius;
void main() {
    vUv = uv;
    vColor = color;
    vCorner = corner;
    vRadius = radius;
    gl_Position = vec4(position / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Rounded rectangles carry the pixel's offset from the centre, the half size and a radius, so the
// corner is cut per pixel with a one-pixel soft edge.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vCorner;
in float vRadius;
uniform sampler2D image;
out vec4 fragColor;
void main() {
    vec4 c = texture(image, vUv) * vColor;
    if (vRadius > 0.0) {
        vec2 q = abs(vCorner.xy) - (vCorner.zw - vRadius);
        float d = length(max(q, 0.0)) - vRadius;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

}  // namespace

SpriteBatch::SpriteBatch() : program_(kVertex, kFragment, "sprites") {
    vertexArray_.Bind();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, localX)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, radius)));
    glBindVertexArray(0);

    const unsigned char pixel[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.Id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void SpriteBatch::Begin(Vec2 viewportSize) {
    viewport_ = glm::max(viewportSize, Vec2(1, 1));
    vertices_.clear();
    boundTexture_ = 0;
}

void SpriteBatch::Add(Vec2 min, Vec2 max, const Color& color, GLuint texture, Vec2 uv0, Vec2 uv1) {
    Push(min, max, color, texture, uv0, uv1, 0);
}

void SpriteBatch::AddRounded(Vec2 min, Vec2 max, float radius, const Color& color) {
    Vec2 half = (max - min) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    Push(min, max, color, 0, {0, 0}, {0, 0}, radius);
}

void SpriteBatch::Push(Vec2 min, Vec2 max, const Color& color, GLuint texture, Vec2 uv0, Vec2 uv1,
                       float roundness) {
    if (color.a <= 0.001f || max.x <= min.x || max.y <= min.y) return;
    GLuint wanted = texture ? texture : white_.Id();
    if (wanted != boundTexture_) {
        Flush();
        boundTexture_ = wanted;
    }
    Vec2 half = (max - min) * 0.5f;
    auto corner = [&](float x, float y, float u, float v, float localX, float localY) {
        return Vertex{x,       y,      u,      v,      color.r, color.g,  color.b,
                      color.a, localX, localY, half.x, half.y,  roundness};
    };
    Vertex a = corner(min.x, min.y, uv0.x, uv0.y, -half.x, -half.y);
    Vertex b = corner(max.x, min.y, uv1.x, uv0.y, half.x, -half.y);
    Vertex c = corner(max.x, max.y, uv1.x, uv1.y, half.x, half.y);
    Vertex d = corner(min.x, max.y, uv0.x, uv1.y, -half.x, half.y);
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void SpriteBatch::Flush() {
    if (vertices_.empty()) return;
    program_.Use();
    glUniform2f(program_.Uniform("viewport"), viewport_.x, viewport_.y);
    glUniform1i(program_.Uniform("image"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, boundTexture_);
    vertexArray_.Bind();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    vertices_.clear();
}

void SpriteBatch::End() {
    Flush();
}

}  // namespace platform::render
