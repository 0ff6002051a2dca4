/*
 * Puts a grouped reward amount into label text, taken from a localization key or the label itself.
 */
#include "UI/RewardText.h"

#include "Localize.h"
#include "Util/NumberFormat.h"
#include "platform/ui/Text.h"

namespace Kelvra::UI {

std::string RewardText::Replace(std::string text, std::int64_t amount) {
    const std::string value = Util::NumberFormat::Grouped(amount);
    // The search resumes after the inserted value, so replaced text is never scanned again.
    for (std::size_t at = text.find(PLACEHOLDER); at != std::string::npos; at = text.find(PLACEHOLDER, at + value.size()))
        text.replace(at, PLACEHOLDER.size(), value);
    return text;
}

void RewardText::Show(platform::Text& label, std::string_view key, std::int64_t amount) {
    // With an empty key, the label's current text must still hold the placeholder for the amount
    // to appear.
    std::string text = key.empty() ? label.GetText() : Localize::Instance().Get(key);
    label.SetText(Replace(std::move(text), amount));
}

}  // namespace Kelvra::UI
