#pragma once

#include <map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"

namespace platform::render {

// The one shader for everything drawn without light: the interface, text, the sky, particles.
// Software renderers compile a shader for each program and each kind of texture filtering on first
// use, a large part of the first frame, so the flat parts of the picture share this one, and its
// textures are all sampled nearest (also the cheapest per pixel there).
//
// Its textures are white discs with a soft rim: their quarters make rounded corners and round
// particles, and their centre (kSolidUv) is plain white for flat fills.
class UnlitShader {
public:
    static constexpr Vec2 kSolidUv{0.5f, 0.5f};
    static constexpr int kLargestCorner = 128;  // pixels

    UnlitShader();
    // Makes the program current with a matrix from the vertices' space to clip space, texture unit 0.
    void Use(const Mat4& toClip) const;
    // The disc for flat fills and particles.
    GLuint Disc() const { return disc_.Id(); }
    // A disc two radii across, for corners drawn at exactly that radius on whole pixels: sampled one
    // texel to a pixel, their soft rim stays exact without filtering. Radii are clamped to 1..128.
    GLuint Corner(int radius);

private:
    Program program_;
    GlTexture disc_;
    std::map<int, GlTexture> corners_;
};

// The coverage of a disc filling a size x size square, row by row (0 outside, 255 inside).
std::vector<unsigned char> DiscCoverage(int size);

}  // namespace platform::render
