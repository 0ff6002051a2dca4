#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/render/Gl.h"

namespace platform::render {

enum class TextAlign { Left, Center, Right };

// A line (or wrapped block) of text drawn white into a texture; tinted when drawn.
struct TextTexture {
    GlTexture texture;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
};

// Renders text with SDL2_ttf and keeps the results: a label that does not change costs one lookup per
// frame. Latin text uses DejaVu Sans; text with Japanese, Korean or Chinese characters Droid Sans Fallback.
class TextCache {
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool Ready() const { return ready_; }
    // nullptr for empty text or when no font could be opened. wrapWidth 0: one line per '\n'.
    const TextTexture* Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align);
    // Drops textures not used for a while, so changing labels do not pile up.
    void EndFrame();
    std::size_t Size() const { return entries_.size(); }

    static bool NeedsCjkFont(std::string_view utf8);

private:
    void* Font(bool cjk, int pixelSize);

    using Key = std::tuple<std::string, int, int, int>;
    std::map<Key, TextTexture, std::less<>> entries_;
    std::map<std::pair<bool, int>, void*> fonts_;
    std::uint64_t frame_ = 0;
    bool ready_ = false;
    bool warnedMissingFont_[2] = {false, false};
};

// Where the two faces live on a Debian system (fonts-dejavu-core, fonts-droid-fallback).
inline constexpr const char* kLatinFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kCjkFontPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

}  // namespace platform::render
