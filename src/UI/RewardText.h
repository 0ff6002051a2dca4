#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Text;
}

namespace Kelvra::UI {

// The texts that show a reward amount in place of "{earned-coin}".
class RewardText {
public:
    static constexpr std::string_view PLACEHOLDER = "{earned-coin}";

    // Every placeholder of the text replaced by the amount in the format "{0:#,0}".
    static std::string Replace(std::string text, std::int64_t amount);
    // Sets the label to the localized text of the key (the label's own text when the key is empty), the
    // amount put in. The key is looked up here, before the replacement, because a localizing component
    // on the label would apply its text afterwards and show the raw placeholder.
    static void Show(platform::Text& label, std::string_view key, std::int64_t amount);
};

}  // namespace Kelvra::UI
