// The line breaker of the browser build, which has no ICU (its rules and data would be megabytes of
// download): the cases the game's texts need from the Unicode line-breaking rules. A line may end
// after a line feed (mandatory), after a run of spaces, and between two Chinese, Japanese or Korean
// characters, but never before closing punctuation or small kana, nor after opening punctuation.
#include <algorithm>
#include <array>

#include "platform/render/LineBreaks.h"

namespace platform::render {
namespace {

bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF01 && c <= 0xFF60) || (c >= 0x20000 && c <= 0x2FFFF) || (c >= 0x1100 && c <= 0x11FF);
}

// What may not start a line: closing brackets and stops, the prolonged sound mark, small kana.
bool NoBreakBefore(char32_t c) {
    static constexpr std::array<char32_t, 44> kClosing = {
        U'、', U'。', U'，', U'．', U'・', U'：', U'；', U'！', U'？', U'）', U'」',
        U'』', U'】', U'〕', U'〉', U'》', U'〙', U'〗', U'］', U'｝', U'ー', U'ぁ',
        U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ァ', U'ィ',
        U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'々'};
    return std::find(kClosing.begin(), kClosing.end(), c) != kClosing.end() || c == U')' || c == U']' ||
           c == U'}' || c == U'!' || c == U'?' || c == U',' || c == U'.' || c == U':' || c == U';' ||
           c == U'%';
}

// What may not end a line: opening brackets.
bool NoBreakAfter(char32_t c) {
    static constexpr std::array<char32_t, 9> kOpening = {U'（', U'「', U'『', U'【', U'〔',
                                                         U'〈', U'《', U'［', U'｛'};
    return std::find(kOpening.begin(), kOpening.end(), c) != kOpening.end() || c == U'(' || c == U'[' ||
           c == U'{';
}

}  // namespace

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

struct LineBreaks::Iterator {};

LineBreaks::LineBreaks() = default;
LineBreaks::~LineBreaks() = default;

std::vector<LineBreaks::Opportunity> LineBreaks::Find(std::string_view utf8) {
    std::vector<Opportunity> found;
    char32_t previous = 0;
    bool afterSpace = false;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const char32_t c = NextCodePoint(utf8, i);
        if (previous == U'\n') {
            found.push_back({start, true});
        } else if (c != U' ' && c != U'\n' && start > 0) {
            const bool wide = (IsWide(previous) || IsWide(c)) && !afterSpace;
            if ((afterSpace && !NoBreakBefore(c)) ||
                (wide && !NoBreakBefore(c) && !NoBreakAfter(previous) && previous != U' '))
                found.push_back({start, false});
        }
        afterSpace = c == U' ';
        previous = c;
    }
    found.push_back({utf8.size(), previous == U'\n'});
    return found;
}

}  // namespace platform::render
