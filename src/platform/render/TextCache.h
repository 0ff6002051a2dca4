#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/render/FontChain.h"
#include "platform/render/Gl.h"
#include "platform/render/LineBreaks.h"
#include "platform/render/TextureAtlas.h"

namespace platform::render {

enum class TextAlign { Left, Center, Right };

// A line (or wrapped block) of text drawn white into a texture; tinted when drawn.
struct TextTexture {
    TexturePlace place;
    AtlasSlot slot;                     // its place in the atlas, if it has one
    std::unique_ptr<GlTexture> own;     // else a texture of its own
    int width = 0;
    int height = 0;
    int pixelSize = 0;  // the size it was drawn at, smaller than asked when it had to shrink to fit
    int lines = 0;
    std::uint64_t lastUsed = 0;
};

// Lays text out and renders it with SDL2_ttf, keeping the results: a label that does not change costs
// one lookup per frame. Each glyph comes from the first face of the font chain that has it; lines break
// where the Unicode rules allow; a text that does not fit its box shrinks until it does.
class TextCache {
public:
    explicit TextCache(FontChainSettings fonts = DefaultFontChain());
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool Ready() const { return ready_; }
    // nullptr for empty text or when no font could be opened. wrapWidth 0: one line per '\n'.
    // maxHeight > 0: a text wrapped onto several lines that is taller than that shrinks too.
    // outline > 0: the glyphs' outline of that many pixels instead, for a border drawn behind the text;
    // it has the text's size and line breaks, grown by the outline on every side.
    const TextTexture* Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align,
                           int outline = 0, int maxHeight = 0);
    // How a text would be laid out by Get, without drawing it: the size it shrinks to and its lines.
    struct Lines {
        int pixelSize = 0;
        std::vector<std::string> lines;
        int width = 0, height = 0;
    };
    Lines LayOut(std::string_view text, int pixelSize, int wrapWidth, int maxHeight = 0);
    // Drops textures not used for a while, so changing labels do not pile up.
    void EndFrame();
    std::size_t Size() const { return entries_.size(); }
    // Texts drawn from now on go to this atlas where they fit (it must outlive the cache).
    void UseAtlas(TextureAtlas* atlas) { atlas_ = atlas; }
    FontChain& Fonts() { return *fonts_; }

private:
    struct Layout;
    Layout Arrange(std::string_view text, int pixelSize, int wrapWidth);
    Layout Fit(std::string_view text, int pixelSize, int wrapWidth, int maxHeight);

    using Key = std::tuple<std::string, int, int, int, int, int>;
    std::map<Key, TextTexture, std::less<>> entries_;
    std::unique_ptr<FontChain> fonts_;
    TextureAtlas* atlas_ = nullptr;
    LineBreaks breaks_;
    std::uint64_t frame_ = 0;
    bool ready_ = false;
};

}  // namespace platform::render
