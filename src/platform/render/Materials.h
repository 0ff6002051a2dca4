#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace platform::render {

// Materials by resource path ("Material/block/block_1"): JSON files such as {"color": "#FF8040"}.
class Materials {
public:
    // The material's colour; nothing, reported once per path, when it is missing or unreadable.
    std::optional<Color> ColorOf(std::string_view path);

private:
    std::map<std::string, std::optional<Color>, std::less<>> cache_;
};

}  // namespace platform::render
