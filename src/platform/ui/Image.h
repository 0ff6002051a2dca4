#pragma once

#include <string>
#include <utility>

#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Sprite.h"

namespace platform {

// A sprite, named by resource path ("Images/upgrade"), stretched over its rectangle and tinted.
class Image : public Graphic {
public:
    Image() : Graphic(true) {}

    // Empty: a plain rectangle of the colour.
    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string path) {
        sprite_ = std::move(path);
        source_ = Rect{};
    }
    // A part of a sprite sheet: its image, drawn from that rectangle only.
    void SetSprite(const platform::Sprite& sprite) {
        sprite_ = sprite.texture;
        source_ = sprite.pixels;
    }
    // The part of the image drawn, in its pixels from the top-left corner; empty = the whole image.
    const Rect& SourceRect() const { return source_; }

    template <class B>
    static void Reflect(B& type) {
        type.Field("sprite", &Image::sprite_);
        ReflectGraphic<Image>(type);
    }

private:
    std::string sprite_;
    Rect source_;
};

}  // namespace platform
