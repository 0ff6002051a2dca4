#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace platform::render {

// Where a line may end, by the Unicode line-breaking rules (ICU): never inside a Latin word, between
// any two Chinese or Japanese characters but not before closing punctuation or small kana.
class LineBreaks {
public:
    struct Opportunity {
        std::size_t offset;  // byte offset in the text where the next line would start
        bool mandatory;      // a line feed or another hard break
    };

    LineBreaks();
    ~LineBreaks();
    LineBreaks(const LineBreaks&) = delete;
    LineBreaks& operator=(const LineBreaks&) = delete;

    // The opportunities of a UTF-8 text in order, the end of the text last.
    std::vector<Opportunity> Find(std::string_view utf8);

private:
    struct Iterator;  // ICU's, kept out of this header
    std::unique_ptr<Iterator> iterator_;
};

// The code point at text[i] (advancing i); bad bytes read as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i);

}  // namespace platform::render
