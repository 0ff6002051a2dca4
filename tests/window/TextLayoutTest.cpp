#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/GlWindow.h"
#include "platform/render/LineBreaks.h"
#include "platform/render/TextCache.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::render::FontChainSettings;
using platform::render::LineBreaks;
using platform::render::TextAlign;
using platform::render::TextCache;

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

TEST(LineBreaking, FollowsTheUnicodeRulesForLatinAndCjkText) {
    struct Case {
        const char* text;
        std::vector<std::size_t> offsets;  // where a next line may start
    };
    const std::vector<Case> cases = {
        {"Velocidade", {10}},
        {"Toque para começar", {6, 11, 19}},                  // after the spaces; "ç" is two bytes
        {"Level Clear!", {6, 12}},                            // not before the "!"
        {"\xE7\x82\xB9\xE5\x87\xBB\xE5\xBC\x80", {3, 6, 9}},  // 点击开: between any two characters
        // 発射！: not before the full-width "!"
        {"\xE7\x99\xBA\xE5\xB0\x84\xEF\xBC\x81", {3, 9}},
        {"a\nb", {2, 3}},
    };
    LineBreaks breaks;
    for (const Case& c : cases) {
        std::vector<std::size_t> offsets;
        for (const auto& at : breaks.Find(c.text)) offsets.push_back(at.offset);
        EXPECT_EQ(offsets, c.offsets) << c.text;
    }
    EXPECT_TRUE(breaks.Find("a\nb").front().mandatory);
    EXPECT_FALSE(breaks.Find("a b").front().mandatory);
}

TEST(TextFitting, WordsStayWholeAndATextThatDoesNotFitShrinks) {
    TextCache text;
    ASSERT_TRUE(text.Ready());
    struct Case {
        const char* text;
        int pixelSize, wrap, maxHeight;
        int lines;  // expected line count; 0: two or more
        bool shrinks;
    };
    const std::vector<Case> cases = {
        // The speed upgrade's name in Portuguese, in the button's label box.
        {"Velocidade", 48, 280, 80, 1, true},
        {"Level Clear!", 48, 0, 0, 1, false},
        {"Toque para começar", 60, 300, 0, 0, false},
        {"¡Desliza hacia abajo para disparar!", 48, 420, 0, 0, false},
        // Two lines too tall for the box shrink until they fit it.
        {"Toque para começar", 60, 300, 80, 0, true},
        {"Mientras no estabas\n¡ganaste $100!", 40, 800, 0, 2, false},
        // Japanese wraps between characters: タップしてスタート
        {"\xE3\x82\xBF\xE3\x83\x83\xE3\x83\x97\xE3\x81\x97\xE3\x81\xA6\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC"
         "\xE3\x83\x88",
         60, 300, 0, 0, false},
    };
    for (const Case& c : cases) {
        TextCache::Lines laid = text.LayOut(c.text, c.pixelSize, c.wrap, c.maxHeight);
        if (c.lines > 0) {
            EXPECT_EQ(laid.lines.size(), static_cast<std::size_t>(c.lines)) << c.text;
        } else {
            EXPECT_GE(laid.lines.size(), 2u) << c.text;
        }
        EXPECT_EQ(laid.pixelSize < c.pixelSize, c.shrinks) << c.text << " at " << laid.pixelSize;
        if (c.wrap > 0) {
            EXPECT_LE(laid.width, c.wrap) << c.text;
        }
        if (c.maxHeight > 0) {
            EXPECT_LE(laid.height, c.maxHeight) << c.text;
        }
        // Nothing is lost, and no line ends inside a word.
        std::string joined;
        for (const auto& line : laid.lines) joined += (joined.empty() ? "" : " ") + line;
        std::string original = c.text;
        if (original.find(' ') != std::string::npos || original.find('\n') != std::string::npos) {
            EXPECT_EQ(Words(joined), Words(original)) << c.text;
        } else {
            EXPECT_EQ(joined.size() - (laid.lines.size() - 1), original.size()) << c.text;
        }
    }
}

// A fixture font folder with one sans face that is not DejaVu: with the Latin face missing, Latin text
// is still drawn, by the face fontconfig finds there.
TEST(FontFallback, AMissingLatinFaceStillDrawsLatinText) {
    const fs::path stand_in = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
    if (!fs::exists(stand_in)) GTEST_SKIP() << stand_in << " is not installed (fonts-nanum)";
    const TempDir scratch;
    const fs::path folder = scratch.path() / "diskrider_font_fixture";
    fs::create_directories(folder);
    fs::copy_file(stand_in, folder / "StandIn.ttf");

    platform::render::WindowSettings window;
    window.visible = false;
    window.allowOffscreen = true;
    std::string why;
    auto context = platform::render::GlWindow::Open(window, &why);
    ASSERT_TRUE(context) << why;

    FontChainSettings fonts;
    fonts.faces = {{"DejaVu Sans", {folder / "NoSuchLatinFace.ttf"}},
                   {"Droid Sans Fallback", {"/nonexistent/DroidSansFallbackFull.ttf"}}};
    fonts.fontconfigFolders = {folder};
    {
        TextCache text(fonts);
        ASSERT_TRUE(text.Ready() || text.Fonts().FaceCount() == 0);
        const platform::render::TextTexture* drawn = text.Get("Velocidade", 48, 0, TextAlign::Left);
        ASSERT_NE(drawn, nullptr) << "a missing face blanked the label";
        EXPECT_GT(drawn->width, 150);
        ASSERT_GE(text.Fonts().FaceFor(U'V'), 0);
        EXPECT_EQ(fs::path(text.Fonts().FacePath(text.Fonts().FaceFor(U'V'))).filename(), "StandIn.ttf");
    }
    fs::remove_all(folder);
}

}  // namespace
