#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Gl.h"

namespace platform::render {

// An RGBA picture (top row first) of half the size, each texel the mean of the 2 x 2 it covers; an odd
// last row or column is folded into its neighbour. At least 1 x 1.
std::vector<std::uint8_t> HalveRgba(const std::vector<std::uint8_t>& rgba, int width, int height,
                                    int& halfWidth, int& halfHeight);

// Uploads the picture to the bound 2D texture with its whole mipmap chain, built here on the CPU:
// glGenerateMipmap costs a software renderer a shader compile of a quarter of a second on first use.
void UploadWithMipmaps(const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace platform::render
