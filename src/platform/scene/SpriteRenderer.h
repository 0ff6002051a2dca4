#pragma once

#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// A picture in the world: a 1 x 1 unit quad in its object's x-y plane, centred on the object, scaled by
// the transform and seen from both sides. The sprite is an image by resource path ("Images/splats/splat_1");
// the tint multiplies it, and so does the colour of a material ("Material/splats/splat_1") when one is set.
// Headless runs keep the sprite, tint and material as data.
class SpriteRenderer : public Component {
public:
    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string path) { sprite_ = std::move(path); }
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    const std::string& MaterialPath() const { return material_; }
    void SetMaterial(std::string path) { material_ = std::move(path); }

    template <class B>
    static void Reflect(B& type) {
        type.Field("sprite", &SpriteRenderer::sprite_);
        type.Field("color", &SpriteRenderer::color_);
        type.Field("material", &SpriteRenderer::material_);
    }

private:
    std::string sprite_;
    Color color_{1, 1, 1, 1};
    std::string material_;
};

}  // namespace platform
