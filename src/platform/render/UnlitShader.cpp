/*
 * Builds the unlit program and the white discs drawn with it. DiscCoverage computes a disc's
 * alpha, PlaceDisc puts it in the atlas or in a texture of its own, and Corner keeps one place per
 * radius so each disc is made once. Use has to run before drawing, since it sets the matrix and
 * the texture unit.
 */
#include "platform/render/UnlitShader.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace platform::render {
namespace {

// With the atlas border it takes 64 x 64 texels.
constexpr int kDiscSize = 62;

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 toClip;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uv;
    vColor = color;
    gl_Position = toClip * vec4(position, 1.0);
}
)";

// A bare texture-times-colour, which software renderers run on their fast path.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D image;
out vec4 fragColor;
void main() {
    fragColor = texture(image, vUv) * vColor;
}
)";

}  // namespace

std::vector<unsigned char> DiscCoverage(int size) {
    std::vector<unsigned char> coverage(static_cast<std::size_t>(size) * size);
    float radius = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) + 0.5f - radius;
            // Measured from texel centres. For size 2 each centre is 0.707 from the middle, so
            // inside is 0.293 and the coverage 75.
            float dy = static_cast<float>(y) + 0.5f - radius;
            // One texel of soft rim: a pixel wide where a texel covers a pixel.
            float inside = std::clamp(radius - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            coverage[static_cast<std::size_t>(y) * size + x] =
                static_cast<unsigned char>(std::lround(inside * 255.0f));
        }
    }
    return coverage;
}

TexturePlace UnlitShader::PlaceDisc(int size) {
    std::vector<unsigned char> coverage = DiscCoverage(size);
    // White even where alpha is 0, so a tint colours the rim without darkening it.
    std::vector<unsigned char> rgba(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    if (auto slot = atlas_.Put(rgba.data(), size, size)) return slot->place;
    // A place holds only the texture's id, so the texture must be kept here for as long as places
    // refer to it.
    auto& texture = ownTextures_.emplace_back(std::make_unique<GlTexture>());
    glBindTexture(GL_TEXTURE_2D, texture->Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return {texture->Id(), {0, 0}, {1, 1}};
}

// PlaceDisc uses atlas_ and ownTextures_, so both must stay declared before disc_.
UnlitShader::UnlitShader() : program_(kVertex, kFragment, "unlit"), disc_(PlaceDisc(kDiscSize)) {}

TexturePlace UnlitShader::Corner(int radius) {
    // Clamped before the lookup, so radii 128 and 200 share one entry.
    radius = std::clamp(radius, 1, kLargestCorner);
    auto found = corners_.find(radius);
    if (found != corners_.end()) return found->second;
    return corners_[radius] = PlaceDisc(radius * 2);
}

void UnlitShader::Use(const Mat4& toClip) const {
    // Must come first: glUniform calls act on the current program.
    program_.Use();
    glUniformMatrix4fv(program_.Uniform("toClip"), 1, GL_FALSE, glm::value_ptr(toClip));
    glUniform1i(program_.Uniform("image"), 0);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace platform::render
