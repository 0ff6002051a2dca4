// The browser build's line breaker (run with the node tests only: natively ICU's is used).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/LineBreaks.h"

namespace {

// Cuts the text at the byte offsets that Find reports, so a piece keeps its trailing space or line
// feed. Text after the last offset would be dropped, so the cases also demand a break at the end.
std::vector<std::string> Lines(const std::string& text) {
    platform::render::LineBreaks breaks;
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (const auto& at : breaks.Find(text)) {
        // The added bar marks a mandatory break, as in "two\n|"; the empty text expects one
        // ordinary break at offset 0.
        pieces.push_back(text.substr(from, at.offset - from) + (at.mandatory ? "|" : ""));
        from = at.offset;
    }
    return pieces;
}

TEST(WebLineBreaks, BreaksAtSpacesLineFeedsAndBetweenWideCharacters) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"Tap to start", {"Tap ", "to ", "start"}},
        {"two\nlines", {"two\n|", "lines"}},
        {"Velocidade", {"Velocidade"}},
        {"タップしてスタート", {"タッ", "プ", "し", "て", "ス", "ター", "ト"}},
        {"開始。次へ", {"開", "始。", "次", "へ"}},
        {"「はい」", {"「は", "い」"}},
        {"레벨 업", {"레", "벨 ", "업"}},
        {"", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.text), c.pieces) << c.text;
}

}  // namespace
