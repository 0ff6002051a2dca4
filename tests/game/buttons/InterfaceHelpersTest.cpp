/*
 * Checks three small interface helpers: numbers turned into text, a change of text opacity, and
 * the lookup of a named sprite. The number and text cases call the helpers directly on values. The
 * sprite case works on files, so each sheet or image is written to a temporary asset tree before
 * the lookup that reads it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

#include "Util/NumberFormat.h"
#include "Util/Sprites.h"
#include "Util/TextEx.h"
#include "game/run/TempAssets.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace {

using Kelvra::Util::NumberFormat;

TEST(NumberFormat, GroupsWholeNumbersInThrees) {
    // The smallest 64-bit value has no positive counterpart in the type, so a formatter that
    // negates first and groups afterwards would overflow on it.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1200, "-1,200"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(NumberFormat::Grouped(value), text) << value;
}

TEST(NumberFormat, WritesADoubleInTheGeneralFormat) {
    // As a double, 0.1 + 0.2 is 0.30000000000000004, so "0.3" needs rounding to fewer than 17
    // digits, while 1234567.25 must keep all nine of its digits.
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"}, {12, "12"}, {0.1 + 0.2, "0.3"}, {1234567.25, "1234567.25"},
        {1e20, "1E+20"}, {0.00001, "1E-05"}, {-2.5, "-2.5"}, {0, "0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(NumberFormat::General(value), text) << value;
}

TEST(TextEx, SetTextAlphaKeepsTheColour) {
    platform::Text text;
    text.SetColor({1, 1, 1, 1});
    Kelvra::Util::TextEx::SetTextAlpha(text, 0.6f);
    EXPECT_EQ(text.GetColor(), (platform::Color{1, 1, 1, 0.6f}));
    Kelvra::Util::TextEx::SetTextAlpha(text, 1);
    EXPECT_EQ(text.GetColor(), (platform::Color{1, 1, 1, 1}));
}

TEST(Sprites, FindsANamedRectangleOfASheetOrTheWholeImage) {
    runtest::TempAssets assets;
    assets.Write("Images/icons", R"({"sprites": [
        {"name": "coin", "x": 0, "y": 0, "width": 64, "height": 32},
        {"name": "Coin", "x": 64, "y": 0, "width": 32, "height": 32},
        {"name": "coin", "x": 96, "y": 0, "width": 8, "height": 8}]})");
    // An ofstream creates no folders, so Images has to exist by now. The temporary stream closes
    // at the end of the statement, which puts the three bytes on disk before the lookup.
    std::ofstream(assets.Root() / "Images" / "plain.png") << "png";
    using Kelvra::Util::Sprites;

    const auto coin = Sprites::GetSprite("Images/icons", "coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->texture, "Images/icons");
    EXPECT_EQ(coin->pixels, (platform::Rect{{0, 0}, {64, 32}})) << "the first of that name";
    ASSERT_TRUE(Sprites::GetSprite("Images/icons", "Coin"));
    EXPECT_EQ(Sprites::GetSprite("Images/icons", "Coin")->pixels.min.x, 64) << "names are case-sensitive";
    EXPECT_FALSE(Sprites::GetSprite("Images/icons", "gem"));

    const auto plain = Sprites::GetSprite("Images/plain", "plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixels, platform::Rect{}) << "the whole image";
    EXPECT_FALSE(Sprites::GetSprite("Images/missing", "missing"));

    platform::Log::CaptureForTests(true);
    // The name "a" matches, yet the lookup must give nothing: its x is negative, and the list also
    // holds a bare 3 where an object belongs.
    assets.Write("Images/broken", R"({"sprites": [{"name": "a", "x": -1, "y": 0, "width": 1, "height": 1}, 3]})");
    EXPECT_FALSE(Sprites::GetSprite("Images/broken", "a"));
    platform::Log::CaptureForTests(false);
}

}  // namespace
