/*
 * Turns a resource path into sprites by looking for an image and a JSON sheet under the same path.
 * The sheet decides: when there is one, its entries are read in order, with or without an image; a
 * lone image becomes one whole-image sprite. A faulty entry is logged and costs only itself.
 */
#include "platform/ui/Sprite.h"

#include <fstream>

#include "platform/assets/Resources.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

std::string FileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool ReadSprite(const Json& entry, const std::string& texture, Sprite& sprite) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) return false;
    // Zero passes and negative numbers do not. The checks come before the first write, so a
    // refused entry leaves the sprite untouched.
    for (const char* field : {"x", "y", "width", "height"})
        if (!entry.contains(field) || !entry[field].is_number() || entry[field].get<double>() < 0) return false;
    const float x = entry["x"].get<float>();
    const float y = entry["y"].get<float>();
    sprite.name = entry["name"].get<std::string>();
    sprite.texture = texture;
    // The sheet gives a corner and a size, Rect two corners: x 64 with width 32 becomes min.x 64
    // and max.x 96.
    sprite.pixels = Rect{{x, y}, {x + entry["width"].get<float>(), y + entry["height"].get<float>()}};
    return true;
}

}  // namespace

std::vector<Sprite> LoadSprites(std::string_view path) {
    const bool hasImage = Resources::Resolve(path, {".png"}).has_value();
    const std::optional<std::filesystem::path> sheetFile = Resources::Resolve(path, {".json"});
    if (!sheetFile) {
        if (!hasImage) return {};
        return {Sprite{FileName(path), std::string(path), Rect{}}};
    }
    std::vector<Sprite> sprites;
    std::ifstream in(*sheetFile, std::ios::binary);
    // Without exceptions, broken JSON gives a discarded value, which is_object() refuses below.
    const Json sheet = Json::parse(in, nullptr, false);
    if (!sheet.is_object() || !sheet.contains("sprites") || !sheet["sprites"].is_array()) {
        Log::Error("sprite sheet '{}' is not an object with a \"sprites\" array; it holds no sprites", path);
        return sprites;
    }
    for (const Json& entry : sheet["sprites"]) {
        Sprite sprite;
        if (ReadSprite(entry, std::string(path), sprite))
            sprites.push_back(std::move(sprite));
        else
            Log::Error("sprite sheet '{}': an entry without a name, x, y, width and height is skipped", path);
    }
    return sprites;
}

}  // namespace platform
