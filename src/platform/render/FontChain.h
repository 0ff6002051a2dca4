#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct _TTF_Font;
struct _FcConfig;

namespace platform::render {

// One face of the chain: what it is, for the log, and the files of which the first that opens is used
// (the bold cut before the regular one).
struct FaceFiles {
    std::string name;
    std::vector<std::filesystem::path> files;
    // Fetched only when a language needs it (the browser build): its absence is expected.
    bool onDemand = false;
};

struct FontChainSettings {
    // The faces tried for every glyph, in order.
    std::vector<FaceFiles> faces;
    // After them, any installed sans face that fontconfig finds for the glyph.
    bool useFontconfig = true;
    // Where fontconfig looks: empty means the system's fonts; otherwise these folders only.
    std::vector<std::filesystem::path> fontconfigFolders;
};

// DejaVu Sans (Latin, the casual bold), Droid Sans Fallback (Japanese and Chinese), a Hangul face
// (Debian's Droid Sans Fallback has no Hangul), then fontconfig.
FontChainSettings DefaultFontChain();

// The faces text is drawn with, chosen glyph by glyph: a face that is missing, or lacks a glyph, hands
// that glyph to the next, so no label is ever blank because one font is not installed.
class FontChain {
public:
    explicit FontChain(FontChainSettings settings);
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    // The face that draws a code point: the first in the chain that has it; -1 when none has it.
    int FaceFor(char32_t codePoint);
    // The face at a pixel size, with an outline of that many pixels; nullptr if it cannot be opened.
    _TTF_Font* Font(int face, int pixelSize, int outline = 0);
    std::size_t FaceCount() const { return faces_.size(); }
    const std::string& FacePath(int face) const { return faces_[static_cast<std::size_t>(face)].path; }

private:
    struct Face {
        std::string path;
        long index = 0;              // the face inside a collection file
        _TTF_Font* probe = nullptr;  // at a small size, to ask which glyphs it has
    };
    int AddFace(const std::string& path, long index);
    int FromFontconfig(char32_t codePoint);

    FontChainSettings settings_;
    std::vector<Face> faces_;
    std::unordered_map<char32_t, int> byCodePoint_;
    std::map<std::tuple<int, int, int>, _TTF_Font*> fonts_;
    _FcConfig* fontconfig_ = nullptr;
    bool fontconfigTried_ = false;
};

}  // namespace platform::render
