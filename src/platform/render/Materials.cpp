/*
 * Reads a material's colour from its JSON file and caches the answer by path.
 */
#include "platform/render/Materials.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace platform::render {

std::optional<Color> Materials::ColorOf(std::string_view path) {
    if (auto found = cache_.find(path); found != cache_.end()) return found->second;
    // Stays empty when the file is missing, is not valid JSON or has no "color". That empty result
    // is cached too, so a bad material is neither read nor logged again.
    std::optional<Color> color;
    if (auto text = Resources::LoadText(path)) {
        try {
            Json document = Json::parse(*text);
            if (document.is_object() && document.contains("color")) {
                color = detail::ParseColor(document["color"]);
            } else {
                Log::Warn("material '{}' has no \"color\"", path);
            }
        } catch (const std::exception& error) {
            Log::Warn("material '{}' cannot be read: {}", path, error.what());
        }
    }
    cache_.emplace(std::string(path), color);
    return color;
}

}  // namespace platform::render
