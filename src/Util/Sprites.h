#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/Sprite.h"

namespace Kelvra::Util {

// Sprite lookup by name inside a sprite sheet.
class Sprites {
public:
    // The first sprite stored at fileName whose name equals spriteName exactly; none when absent.
    static std::optional<platform::Sprite> GetSprite(std::string_view fileName, std::string_view spriteName);
};

}  // namespace Kelvra::Util
