#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"
#include "platform/render/TextureAtlas.h"

namespace platform::render {

// The one shader for everything drawn without light: the interface, text, the sky, particles.
// Software renderers compile a shader for each program and each kind of texture filtering on first
// use, a large part of the first frame, so the flat parts of the picture share this one, and its
// textures are all sampled nearest (also the cheapest per pixel there).
//
// Its textures are white discs with a soft rim: their quarters make rounded corners and round
// particles, and their centre (SolidUv) is plain white for flat fills. They share the atlas with the
// interface's texts.
class UnlitShader {
public:
    static constexpr int kLargestCorner = 128;  // pixels

    UnlitShader();
    // Makes the program current with a matrix from the vertices' space to clip space, texture unit 0.
    void Use(const Mat4& toClip) const;
    // The disc for flat fills and particles.
    const TexturePlace& Disc() const { return disc_; }
    // A plain white texel, the disc's centre.
    Vec2 SolidUv() const { return disc_.At({0.5f, 0.5f}); }
    // A disc two radii across, for corners drawn at exactly that radius on whole pixels: sampled one
    // texel to a pixel, their soft rim stays exact without filtering. Radii are clamped to 1..128.
    TexturePlace Corner(int radius);
    TextureAtlas& Atlas() { return atlas_; }

private:
    TexturePlace PlaceDisc(int size);

    Program program_;
    TextureAtlas atlas_;
    // Discs that found no room in the atlas.
    std::vector<std::unique_ptr<GlTexture>> ownTextures_;
    TexturePlace disc_;
    std::map<int, TexturePlace> corners_;
};

// The coverage of a disc filling a size x size square, row by row (0 outside, 255 inside).
std::vector<unsigned char> DiscCoverage(int size);

}  // namespace platform::render
