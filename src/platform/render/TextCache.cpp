#include "platform/render/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <set>

#include "platform/core/Log.h"

namespace platform::render {
namespace {

constexpr std::uint64_t kKeepFrames = 180;
constexpr int kMaxPixelSize = 512;
constexpr int kMaxOutline = 16;

// The code point starting at text[i]; advances i. Bad bytes read as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    auto byte = static_cast<unsigned char>(text[i++]);
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t point = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        point = (point << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return point;
}

bool IsHangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF);
}

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

TTF_Font* OpenFirst(const std::vector<std::string>& paths, int pixelSize) {
    for (const std::string& path : paths)
        if (TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize)) return font;
    return nullptr;
}

}  // namespace

Face TextCache::FaceFor(std::string_view utf8) {
    Face face = Face::Latin;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = NextCodePoint(utf8, i);
        if (IsHangul(c)) return Face::Hangul;
        if (IsCjk(c)) face = Face::Cjk;
    }
    return face;
}

TextCache::FontFiles TextCache::FontFiles::Debian() {
    return {{std::begin(kLatinFontPaths), std::end(kLatinFontPaths)},
            {std::begin(kCjkFontPaths), std::end(kCjkFontPaths)},
            {std::begin(kHangulFontPaths), std::end(kHangulFontPaths)}};
}

TextCache::TextCache(FontFiles files) : files_(std::move(files)) {
    if (TTF_Init() != 0) {  // counted: each cache starts and stops it once
        Log::Error("text cannot be drawn: SDL_ttf does not start ({})", TTF_GetError());
        return;
    }
    ready_ = true;
}

TextCache::~TextCache() {
    entries_.clear();
    // A missing face borrows another, so one font can sit under several keys.
    std::set<void*> open;
    for (auto& [key, font] : fonts_)
        if (font) open.insert(font);
    for (void* font : open) TTF_CloseFont(static_cast<TTF_Font*>(font));
    if (ready_) TTF_Quit();
}

void* TextCache::Font(Face face, int pixelSize, int outline) {
    auto key = std::make_tuple(face, pixelSize, outline);
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    TTF_Font* font = face == Face::Latin ? OpenFirst(files_.latin, pixelSize)
                     : face == Face::Cjk ? OpenFirst(files_.cjk, pixelSize)
                                         : OpenFirst(files_.hangul, pixelSize);
    auto index = static_cast<std::size_t>(face);
    if (!font && !warnedMissingFont_[index]) {
        warnedMissingFont_[index] = true;
        const char* what = face == Face::Latin ? "DejaVu Sans (fonts-dejavu-core)"
                           : face == Face::Cjk ? "Droid Sans Fallback (fonts-droid-fallback)"
                                               : "a Hangul font (fonts-nanum or fonts-noto-cjk)";
        const std::vector<std::string>& tried =
            face == Face::Latin ? files_.latin : face == Face::Cjk ? files_.cjk : files_.hangul;
        std::string files;
        for (const std::string& file : tried) files += (files.empty() ? "" : ", ") + file;
        Log::Error("{} cannot be opened (tried {}); {}", what, files.empty() ? "no file" : files,
                   face == Face::Latin ? "Latin text is not drawn"
                   : face == Face::Cjk ? "Japanese and Chinese text falls back to the Latin face"
                                       : "Korean text falls back to the Japanese and Chinese face");
    }
    if (!font && face == Face::Hangul) {
        font = static_cast<TTF_Font*>(Font(Face::Cjk, pixelSize, outline));
    } else if (!font && face == Face::Cjk) {
        font = static_cast<TTF_Font*>(Font(Face::Latin, pixelSize, outline));
    } else if (font && outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    fonts_[key] = font;
    return font;
}

const TextTexture* TextCache::Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align,
                                  int outline) {
    if (!ready_ || text.empty() || pixelSize <= 0) return nullptr;
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    outline = std::clamp(outline, 0, kMaxOutline);
    auto found = entries_.find(std::make_tuple(text, pixelSize, wrapWidth, static_cast<int>(align), outline));
    if (found != entries_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }

    auto* font = static_cast<TTF_Font*>(Font(FaceFor(text), pixelSize, outline));
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    std::string owned(text);
    // The outline's glyphs are wider by the outline on each side; they must wrap where the text does.
    int wrap = wrapWidth > 0 ? wrapWidth + 2 * outline : 0;
    int width = 0;
    bool oneLine = owned.find('\n') == std::string::npos &&
                   (wrap == 0 || (TTF_SizeUTF8(font, owned.c_str(), &width, nullptr) == 0 && width <= wrap));
    // A line that fits is drawn just as wide as its glyphs: the wrapped form is as wide as the wrap,
    // and every empty texel of it would be blended on every frame.
    constexpr SDL_Color kWhite{255, 255, 255, 255};
    SDL_Surface* rendered =
        oneLine ? TTF_RenderUTF8_Blended(font, owned.c_str(), kWhite)
                : TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), kWhite, static_cast<Uint32>(wrap));
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;

    auto key = std::make_tuple(std::move(owned), pixelSize, wrapWidth, static_cast<int>(align), outline);
    TextTexture& entry = entries_[key];
    entry.width = rgba->w;
    entry.height = rgba->h;
    entry.lastUsed = frame_;
    glBindTexture(GL_TEXTURE_2D, entry.texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Interface text is placed on whole pixels at its own size, where nearest sampling is exact and,
    // on software renderers, several times cheaper; scaled (3D) text binds a filtering sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &entry;
}

void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    std::erase_if(entries_, [&](const auto& entry) { return frame_ - entry.second.lastUsed > kKeepFrames; });
}

}  // namespace platform::render
