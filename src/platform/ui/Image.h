#pragma once

#include <string>
#include <utility>

#include "platform/ui/Graphic.h"

namespace platform {

// A sprite, named by resource path ("Images/upgrade"), stretched over its rectangle and tinted.
class Image : public Graphic {
public:
    Image() : Graphic(true) {}

    // Empty: a plain rectangle of the colour.
    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string path) { sprite_ = std::move(path); }

    template <class B>
    static void Reflect(B& type) {
        type.Field("sprite", &Image::sprite_);
        ReflectGraphic<Image>(type);
    }

private:
    std::string sprite_;
};

}  // namespace platform
