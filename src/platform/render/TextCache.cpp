/*
 * Turns strings into textures and keeps them while they are in use. Text is split into runs by
 * font face, broken into lines and, if it exceeds its limits, laid out again at smaller sizes. The
 * result is either returned as plain lines or rasterised into one coverage image, which goes into
 * the atlas or, failing that, a texture of its own. A frame counter stamps each use and decides
 * when an entry is dropped, so EndFrame has to be called regularly.
 */
#include "platform/render/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"

namespace platform::render {
namespace {

constexpr std::uint64_t kKeepFrames = 180;
constexpr int kMaxPixelSize = 512;
constexpr int kMaxOutline = 16;
constexpr int kSmallestPixelSize = 6;
constexpr float kSmallestShare = 0.35f;  // a text shrinks to a third of its size at most

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

// Marks and joiners that belong with the glyph before them.
bool JoinsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D || c == 0x200C;
}

}  // namespace

// Text cut into lines, and each line into runs of one face.
struct TextCache::Layout {
    // Offsets point into the caller's text, so a layout is only useful together with that same
    // string. x counts from the line's own left edge, before alignment.
    struct Run {
        std::size_t begin, end;  // bytes
        int face;
        int x, width;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
        int ascent = 0, height = 0;
    };
    std::vector<Line> lines;
    int pixelSize = 0;
    int width = 0, height = 0;
};

TextCache::TextCache(FontChainSettings fonts) {
    // On failure fonts_ stays null, which tells the destructor not to call TTF_Quit.
    if (TTF_Init() != 0) {  // counted: each cache starts and stops it once
        Log::Error("text cannot be drawn: SDL_ttf does not start ({})", TTF_GetError());
        return;
    }
    // Read before the settings are moved from on the next line.
    const bool fontconfig = fonts.useFontconfig;
    fonts_ = std::make_unique<FontChain>(std::move(fonts));
    // With every face of the chain missing, fontconfig may still find faces glyph by glyph.
    ready_ = fonts_->FaceCount() > 0 || fontconfig;
    if (!ready_) Log::Error("text cannot be drawn: no font of the chain opens");
}

TextCache::~TextCache() {
    if (atlas_)
        for (const auto& [key, entry] : entries_) atlas_->Release(entry.slot);
    entries_.clear();
    if (fonts_) {
        // Fonts must be closed while SDL_ttf is still running, so the chain goes before TTF_Quit.
        fonts_.reset();
        TTF_Quit();
    }
}

// Works in three passes: pick a face for each code point, choose the byte span of each line, then
// measure the spans into runs. A wrapWidth of 0 leaves only the mandatory breaks.
TextCache::Layout TextCache::Arrange(std::string_view text, int pixelSize, int wrapWidth) {
    Layout layout;
    layout.pixelSize = pixelSize;
    // The face of every code point; spaces and marks go with the glyph before them.
    struct Glyph {
        std::size_t begin;
        int face;
        bool space;
    };
    std::vector<Glyph> glyphs;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t begin = i;
        char32_t c = NextCodePoint(text, i);
        if (c == '\n' || c == '\r') {
            // A negative face is skipped when measuring, so line breaks are never drawn; counting
            // them as space lets them be trimmed from line ends.
            glyphs.push_back({begin, -2, true});
            continue;
        }
        int face = fonts_->FaceFor(c);
        if ((IsSpace(c) || JoinsPrevious(c)) && !glyphs.empty() && glyphs.back().face >= 0)
            face = glyphs.back().face;
        // Nobody has it: the first face's missing-glyph box, if there is a face at all.
        if (face < 0 && fonts_->FaceCount() > 0) face = 0;
        glyphs.push_back({begin, face, IsSpace(c)});
    }
    auto glyphAt = [&](std::size_t offset) {
        // Glyphs are stored in rising byte order, so a binary search finds the first one at or
        // after the offset.
        return std::lower_bound(glyphs.begin(), glyphs.end(), offset,
                                [](const Glyph& g, std::size_t o) { return g.begin < o; });
    };
    // Width of a span of bytes, measured run by run.
    std::string piece;
    // Neighbouring glyphs of one face are measured as a single string, the same way Get renders
    // them. Pass null for runs when only the width matters.
    auto measure = [&](std::size_t begin, std::size_t end, std::vector<Layout::Run>* runs) {
        int width = 0;
        for (auto g = glyphAt(begin); g != glyphs.end() && g->begin < end;) {
            auto next = g;
            while (next != glyphs.end() && next->begin < end && next->face == g->face) ++next;
            std::size_t runEnd = next == glyphs.end() ? text.size() : std::min(end, next->begin);
            if (g->face >= 0) {
                piece.assign(text.substr(g->begin, runEnd - g->begin));
                int w = 0;
                if (TTF_Font* font = fonts_->Font(g->face, pixelSize))
                    TTF_SizeUTF8(font, piece.c_str(), &w, nullptr);
                if (runs) runs->push_back({g->begin, runEnd, g->face, width, w});
                width += w;
            }
            g = next;
        }
        return width;
    };
    // The end of a span without its trailing spaces and line feeds.
    auto trimmed = [&](std::size_t begin, std::size_t end) {
        // Walks back glyph by glyph: for "ab" followed by a space and a line feed, the end moves
        // from byte 4 to byte 2.
        auto g = glyphAt(end);
        while (g != glyphs.begin()) {
            auto previous = std::prev(g);
            if (previous->begin < begin || !previous->space) break;
            end = previous->begin;
            g = previous;
        }
        return end;
    };

    // Greedy filling: each line takes as many pieces between break opportunities as fit the width.
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // bytes of each line
    std::size_t lineStart = 0, lineEnd = 0;
    for (const LineBreaks::Opportunity& at : breaks_.Find(text)) {
        // Trailing spaces do not count against the width. A line takes at least one piece, so a
        // single word wider than the limit stays whole and overflows, which Fit then notices. With
        // room for five equal letters and breaks at 3, 6 and 8, "aa bb cc" becomes bytes 0 to 6
        // and 6 to 8.
        if (wrapWidth > 0 && lineEnd > lineStart &&
            measure(lineStart, trimmed(lineStart, at.offset), nullptr) > wrapWidth) {
            spans.emplace_back(lineStart, lineEnd);
            lineStart = lineEnd;
        }
        lineEnd = at.offset;
        // A mandatory break at the very end of the text opens no extra line; the last span is
        // added after the loop.
        if (at.mandatory && lineEnd < text.size()) {
            spans.emplace_back(lineStart, lineEnd);
            lineStart = lineEnd;
        }
    }
    spans.emplace_back(lineStart, lineEnd);

    for (auto [begin, end] : spans) {
        Layout::Line line;
        line.width = measure(begin, trimmed(begin, end), &line.runs);
        int descent = 0, skip = 0;
        for (const Layout::Run& run : line.runs) {
            TTF_Font* font = fonts_->Font(run.face, pixelSize);
            if (!font) continue;
            line.ascent = std::max(line.ascent, TTF_FontAscent(font));
            // SDL_ttf reports descent as a negative number below the baseline.
            descent = std::max(descent, -TTF_FontDescent(font));
            skip = std::max(skip, TTF_FontLineSkip(font));
        }
        if (line.runs.empty()) {  // an empty line keeps the first face's height
            if (TTF_Font* font = fonts_->Font(0, pixelSize)) {
                line.ascent = TTF_FontAscent(font);
                descent = -TTF_FontDescent(font);
                skip = TTF_FontLineSkip(font);
            }
        }
        // Mixed faces can need more than any one line skip: ascent 20 from one and descent 8 from
        // another take 28 pixels even if both skips are 25.
        line.height = std::max(skip, line.ascent + descent);
        layout.width = std::max(layout.width, line.width);
        layout.height += line.height;
        layout.lines.push_back(std::move(line));
    }
    return layout;
}

TextCache::Layout TextCache::Fit(std::string_view text, int pixelSize, int wrapWidth, int maxHeight) {
    // Size 50 may shrink to 17 and size 10 to 6, while a text asked for at 5 stays at 5.
    const int smallest =
        std::min(pixelSize, std::max(kSmallestPixelSize, static_cast<int>(pixelSize * kSmallestShare)));
    for (int size = pixelSize;;) {
        Layout layout = Arrange(text, size, wrapWidth);
        float share = 1.0f;
        if (wrapWidth > 0 && layout.width > wrapWidth)
            share = std::min(share, static_cast<float>(wrapWidth) / static_cast<float>(layout.width));
        // Smaller glyphs are both lower and fit more to a line, so wrapped height falls roughly
        // with the square of the size. A height of 400 against a limit of 100 therefore halves the
        // size. A single line is never shrunk for its height.
        if (maxHeight > 0 && layout.lines.size() > 1 && layout.height > maxHeight)
            share =
                std::min(share, std::sqrt(static_cast<float>(maxHeight) / static_cast<float>(layout.height)));
        // Each retry is at least one pixel smaller, so the loop ends. At the smallest size the
        // layout is returned even if it still does not fit.
        if (share >= 1.0f || size <= smallest) return layout;
        // Glyphs scale with the size: jump close to the size that fits, then creep down to it.
        size = std::max(smallest,
                        std::min(size - 1, static_cast<int>(std::floor(static_cast<float>(size) * share))));
    }
}

// Applies the same limits as Get, so both break the text alike. The strings are rebuilt from the
// runs and so lack trailing spaces and line feeds.
TextCache::Lines TextCache::LayOut(std::string_view text, int pixelSize, int wrapWidth, int maxHeight) {
    Lines result;
    if (!ready_ || text.empty() || pixelSize <= 0) return result;
    Layout layout =
        Fit(text, std::min(pixelSize, kMaxPixelSize), std::max(wrapWidth, 0), std::max(maxHeight, 0));
    result.pixelSize = layout.pixelSize;
    result.width = layout.width;
    result.height = layout.height;
    for (const Layout::Line& line : layout.lines) {
        std::string shown;
        for (const Layout::Run& run : line.runs) shown.append(text.substr(run.begin, run.end - run.begin));
        result.lines.push_back(std::move(shown));
    }
    return result;
}

// Returns null when there is nothing to draw. Do not hold the pointer across EndFrame, which may
// erase the entry.
const TextTexture* TextCache::Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align,
                                  int outline, int maxHeight) {
    if (!ready_ || text.empty() || pixelSize <= 0) return nullptr;
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    maxHeight = std::max(maxHeight, 0);
    outline = std::clamp(outline, 0, kMaxOutline);
    // The key holds the requested size after clamping, not the shrunk one, so a repeated request
    // skips the fitting.
    auto found = entries_.find(
        std::make_tuple(text, pixelSize, wrapWidth, static_cast<int>(align), outline, maxHeight));
    if (found != entries_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }

    // The border is laid out as the text itself, so its lines fall where the text's do.
    Layout layout = Fit(text, pixelSize, wrapWidth, maxHeight);
    if (layout.width <= 0 || layout.height <= 0) return nullptr;
    const int width = layout.width + 2 * outline;
    const int height = layout.height + 2 * outline;
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width) * height, 0);
    constexpr SDL_Color kWhite{255, 255, 255, 255};
    std::string piece;
    int top = 0;
    for (const Layout::Line& line : layout.lines) {
        // For a layout 100 wide and a line of 60, left starts at 0, right at 40 and centre at 20.
        int left = align == TextAlign::Left    ? 0
                   : align == TextAlign::Right ? layout.width - line.width
                                               : (layout.width - line.width) / 2;
        for (const Layout::Run& run : line.runs) {
            TTF_Font* plain = fonts_->Font(run.face, layout.pixelSize);
            TTF_Font* font = fonts_->Font(run.face, layout.pixelSize, outline);
            if (!plain || !font) continue;
            piece.assign(text.substr(run.begin, run.end - run.begin));
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, piece.c_str(), kWhite);
            if (!rendered) continue;
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(rendered);
            if (!rgba) continue;
            // Faces differ in height: every run sits on the line's baseline.
            int x = left + run.x;
            // The plain font's ascent is used because the layout was measured without the outline.
            // An outlined bitmap extends past the text on every side, and the enlarged canvas
            // makes room for that, so no outline offset is added. With a line ascent of 20, a face
            // of ascent 15 starts 5 rows lower.
            int y = top + line.ascent - TTF_FontAscent(plain);
            for (int row = 0; row < rgba->h; ++row) {
                int ty = y + row;
                if (ty < 0 || ty >= height) continue;
                const auto* source = static_cast<const std::uint8_t*>(rgba->pixels) +
                                     static_cast<std::ptrdiff_t>(row) * rgba->pitch;
                for (int column = 0; column < rgba->w; ++column) {
                    int tx = x + column;
                    if (tx < 0 || tx >= width) continue;
                    std::uint8_t& target = alpha[static_cast<std::size_t>(ty) * width + tx];
                    // Keeping the larger value stops a run's empty pixels from erasing a neighbour
                    // it overlaps, as outlines do. Byte 3 is alpha in this format on little-endian
                    // machines.
                    target = std::max(target, source[column * 4 + 3]);
                }
            }
            SDL_FreeSurface(rgba);
        }
        top += line.height;
    }
    // Every pixel is white and only alpha carries the shape, so transparent edges bring in no dark
    // fringe.
    std::vector<std::uint8_t> pixels(alpha.size() * 4, 255);
    for (std::size_t i = 0; i < alpha.size(); ++i) pixels[i * 4 + 3] = alpha[i];

    auto key =
        std::make_tuple(std::string(text), pixelSize, wrapWidth, static_cast<int>(align), outline, maxHeight);
    TextTexture& entry = entries_[key];
    entry.width = width;
    entry.height = height;
    entry.pixelSize = layout.pixelSize;
    entry.lines = static_cast<int>(layout.lines.size());
    entry.lastUsed = frame_;
    if (auto slot = atlas_ ? atlas_->Put(pixels.data(), width, height) : std::nullopt) {
        entry.slot = *slot;
        entry.place = slot->place;
        return &entry;
    }
    entry.own = std::make_unique<GlTexture>();
    // The text fills its own texture, so its place spans all of it.
    entry.place = {entry.own->Id(), {0, 0}, {1, 1}};
    glBindTexture(GL_TEXTURE_2D, entry.own->Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Interface text is placed on whole pixels at its own size, where nearest sampling is exact and,
    // on software renderers, several times cheaper; scaled (3D) text binds a filtering sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return &entry;
}

// Call once per frame. Entries are checked only every 60 frames, so an unused one goes between 181
// and 240 frames after its last use.
void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    std::erase_if(entries_, [&](const auto& entry) {
        if (frame_ - entry.second.lastUsed <= kKeepFrames) return false;
        if (atlas_) atlas_->Release(entry.second.slot);
        return true;
    });
}

}  // namespace platform::render
