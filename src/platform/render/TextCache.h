#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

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

// The typeface a text needs.
enum class Face { Latin, Cjk, Hangul };

// Renders text with SDL2_ttf and keeps the results: a label that does not change costs one lookup per
// frame. Latin text uses DejaVu Sans (its bold face, the casual look); text with Japanese or Chinese
// characters Droid Sans Fallback; Korean a Hangul face, as Debian's Droid Sans Fallback has no Hangul.
class TextCache {
public:
    // The files tried for each face, in order.
    struct FontFiles {
        std::vector<std::string> latin, cjk, hangul;
        static FontFiles Debian();
    };

    explicit TextCache(FontFiles files = FontFiles::Debian());
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool Ready() const { return ready_; }
    // nullptr for empty text or when no font could be opened. wrapWidth 0: one line per '\n'.
    // outline > 0: the glyphs' outline of that many pixels instead, for a border drawn behind the text.
    const TextTexture* Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align,
                           int outline = 0);
    // Drops textures not used for a while, so changing labels do not pile up.
    void EndFrame();
    std::size_t Size() const { return entries_.size(); }

    // Hangul when the text has any Hangul, else CJK when it has Japanese or Chinese characters.
    static Face FaceFor(std::string_view utf8);

private:
    void* Font(Face face, int pixelSize, int outline);

    using Key = std::tuple<std::string, int, int, int, int>;
    std::map<Key, TextTexture, std::less<>> entries_;
    std::map<std::tuple<Face, int, int>, void*> fonts_;
    FontFiles files_;
    std::uint64_t frame_ = 0;
    bool ready_ = false;
    bool warnedMissingFont_[3] = {false, false, false};
};

// Where the faces live on a Debian system (fonts-dejavu-core, fonts-droid-fallback, and for Hangul
// fonts-nanum or fonts-noto-cjk), in the order they are tried.
inline constexpr const char* kLatinFontPaths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
inline constexpr const char* kCjkFontPaths[] = {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
inline constexpr const char* kHangulFontPaths[] = {"/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf",
                                                   "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                                                   "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                                   "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};

}  // namespace platform::render
