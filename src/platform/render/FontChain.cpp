/*
 * Finds a font face that has the glyph for a code point and opens SDL_ttf fonts of that face at
 * the size and outline asked for. The constructor opens one probe font per settings entry, in
 * order of preference. FaceFor asks the probes in that order, then fontconfig, and returns an
 * index into faces_ that Font takes. Both caches hold such indices, so AddFace only appends and
 * never reorders. Under Emscripten there is no fontconfig step.
 */
#include "platform/render/FontChain.h"

#include <SDL2/SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include "platform/core/Log.h"

namespace platform::render {
namespace {
// Probes answer which glyphs a face has; Font opens its own copies at the requested sizes.
constexpr int kProbeSize = 16;
}

// The order of entries is the order of preference between faces. Within an entry the files are
// alternatives: the constructor stops at the first that opens, so a bold file listed first wins
// over the regular one.
FontChainSettings DefaultFontChain() {
    FontChainSettings settings;
    settings.faces = {
        {"DejaVu Sans (fonts-dejavu-core)",
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
        {"Droid Sans Fallback (fonts-droid-fallback)",
         {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}},
        {"a Hangul font (fonts-nanum or fonts-noto-cjk)",
         {"/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf",
          "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
          "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
          "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"}},
    };
#ifdef __EMSCRIPTEN__
    // The page carries the Latin face; the others are downloaded for the languages that need them.
    for (std::size_t i = 1; i < settings.faces.size(); ++i) settings.faces[i].onDemand = true;
#endif
    return settings;
}

FontChain::FontChain(FontChainSettings settings) : settings_(std::move(settings)) {
    for (const FaceFiles& face : settings_.faces) {
        bool opened = false;
        std::string tried;
        for (const auto& file : face.files) {
            tried += (tried.empty() ? "" : ", ") + file.string();
            // Index 0 picks the first face of a .ttc collection. An entry that fails takes no
            // place in faces_: if only the first of three fails, the second gets index 0.
            if (AddFace(file.string(), 0) >= 0) {
                opened = true;
                break;
            }
        }
        // Said once, when the chain is made: the glyphs go to the faces after it.
        if (!opened && face.onDemand)
            Log::Info("{} is not loaded; it is fetched when a language needs it", face.name);
        else if (!opened)
            Log::Warn("{} cannot be opened (tried {}); its glyphs come from the faces after it{}", face.name,
                      tried.empty() ? "no file" : tried,
                      settings_.useFontconfig ? " or from fontconfig" : "");
    }
}

FontChain::~FontChain() {
    // Font also stores failed opens, so an entry can be null here, while AddFace never stores a
    // null probe. SDL_ttf must still be initialised when this runs.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    for (Face& face : faces_) TTF_CloseFont(face.probe);
#ifndef __EMSCRIPTEN__
    if (fontconfig_) FcConfigDestroy(fontconfig_);
#endif
}

int FontChain::AddFace(const std::string& path, long index) {
    // A file and index already in the chain give back the existing face, so repeated fontconfig
    // matches open no second probe.
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i].path == path && faces_[i].index == index) return static_cast<int>(i);
    TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), kProbeSize, index);
    if (!probe) return -1;
    faces_.push_back({path, index, probe});
    return static_cast<int>(faces_.size()) - 1;
}

int FontChain::FaceFor(char32_t codePoint) {
    if (auto found = byCodePoint_.find(codePoint); found != byCodePoint_.end()) return found->second;
    int chosen = -1;
    for (std::size_t i = 0; i < faces_.size() && chosen < 0; ++i)
        if (TTF_GlyphIsProvided32(faces_[i].probe, static_cast<Uint32>(codePoint)))
            chosen = static_cast<int>(i);
    if (chosen < 0) chosen = FromFontconfig(codePoint);
    // A miss is kept as -1 too, so the fontconfig search runs at most once per code point. Faces
    // added later do not change a stored answer.
    byCodePoint_.emplace(codePoint, chosen);
    return chosen;
}

int FontChain::FromFontconfig(char32_t codePoint) {
#ifdef __EMSCRIPTEN__
    // A page has no installed faces to ask: the chain's own faces are all there is.
    (void)codePoint;
    (void)fontconfig_;
    (void)fontconfigTried_;
    return -1;
#else
    if (!settings_.useFontconfig) return -1;
    if (!fontconfigTried_) {
        // Set before the attempt, so a failed start is neither retried nor logged again.
        fontconfigTried_ = true;
        if (settings_.fontconfigFolders.empty()) {
            fontconfig_ = FcInitLoadConfigAndFonts();
        } else {
            // Starts from an empty configuration, so only the given folders are searched and not
            // the installed fonts.
            fontconfig_ = FcConfigCreate();
            for (const auto& folder : settings_.fontconfigFolders)
                FcConfigAppFontAddDir(fontconfig_, reinterpret_cast<const FcChar8*>(folder.c_str()));
        }
        if (!fontconfig_)
            Log::Warn("fontconfig does not start: no installed face can stand in for a missing glyph");
    }
    if (!fontconfig_) return -1;

    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(codePoint));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcConfigSubstitute(fontconfig_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(fontconfig_, pattern, FcFalse, nullptr, &result);
    int chosen = -1;
    for (int i = 0; sorted && i < sorted->nfont && chosen < 0; ++i) {
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        // The character set in the pattern influences the sort but filters nothing out, so each
        // candidate is checked for the glyph.
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, static_cast<FcChar32>(codePoint)))
            continue;
        if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
        int face = AddFace(reinterpret_cast<const char*>(file), index);
        // SDL_ttf has the final word, since it does the drawing. A face that opens stays in the
        // chain either way, and later code points find it before fontconfig is asked.
        if (face >= 0 && TTF_GlyphIsProvided32(faces_[static_cast<std::size_t>(face)].probe,
                                               static_cast<Uint32>(codePoint)))
            chosen = face;
    }
    // The has and file pointers belong to the patterns in this set, so it is freed only after the
    // loop.
    if (sorted) FcFontSetDestroy(sorted);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return chosen;
#endif
}

TTF_Font* FontChain::Font(int face, int pixelSize, int outline) {
    if (face < 0 || face >= static_cast<int>(faces_.size())) return nullptr;
    // The outline is a setting of the font object itself, so each outline width needs its own.
    auto key = std::make_tuple(face, pixelSize, outline);
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    const Face& source = faces_[static_cast<std::size_t>(face)];
    TTF_Font* font = TTF_OpenFontIndex(source.path.c_str(), pixelSize, source.index);
    if (font && outline > 0) TTF_SetFontOutline(font, outline);
    fonts_[key] = font;
    return font;
}

}  // namespace platform::render
