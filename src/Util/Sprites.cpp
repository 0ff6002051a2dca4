/*
 * Finds a named sprite by loading the file's sprites on each call and moving the first match out.
 */
#include "Util/Sprites.h"

namespace Kelvra::Util {

std::optional<platform::Sprite> Sprites::GetSprite(std::string_view fileName, std::string_view spriteName) {
    for (platform::Sprite& sprite : platform::LoadSprites(fileName))
        if (sprite.name == spriteName) return std::move(sprite);
    return std::nullopt;
}

}  // namespace Kelvra::Util
