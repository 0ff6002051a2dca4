/*
 * Finds where UTF-8 text may wrap, as byte offsets into that text. The text is decoded to UTF-16
 * for ICU, and a table made on the way turns ICU's positions back into bytes. If ICU did not
 * start, only line feeds and the end of the text count.
 */
#include "platform/render/LineBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/core/Log.h"

namespace platform::render {

// Needs i < text.size(), and always moves i at least one byte, so a loop over bad input still
// ends.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    auto byte = static_cast<unsigned char>(text[i++]);
    int extra = byte < 0x80 ? 0 : (byte >> 5) == 6 ? 1 : (byte >> 4) == 14 ? 2 : (byte >> 3) == 30 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload bits. E3 81 82 has two more bytes: 0x3, then 0xC1,
    // then 0x3042.
    char32_t point = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so it is read next as a start of its
        // own.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        point = (point << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return point;
}

struct LineBreaks::Iterator {
    std::unique_ptr<icu::BreakIterator> icu;
};

LineBreaks::LineBreaks() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !made) {
        Log::Error("text wraps only at line feeds: ICU's line breaker does not start ({})",
                   u_errorName(status));
        return;
    }
    iterator_ = std::make_unique<Iterator>(Iterator{std::move(made)});
}

LineBreaks::~LineBreaks() = default;

std::vector<LineBreaks::Opportunity> LineBreaks::Find(std::string_view utf8) {
    // The text in UTF-16, for ICU, with the UTF-8 offset of every UTF-16 unit.
    icu::UnicodeString text;
    std::vector<std::size_t> byteOffset;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t start = i;
        char32_t c = NextCodePoint(utf8, i);
        int before = text.length();
        text.append(static_cast<UChar32>(c));
        for (int unit = before; unit < text.length(); ++unit) byteOffset.push_back(start);
    }
    // One more entry for the end, which ICU reports as a break. A two-byte letter followed by a
    // four-byte emoji gives 0, 2, 2, 6.
    byteOffset.push_back(utf8.size());

    std::vector<Opportunity> found;
    if (!iterator_) {
        for (std::size_t i = 0; i < utf8.size(); ++i)
            if (utf8[i] == '\n') found.push_back({i + 1, true});
        found.push_back({utf8.size(), true});
        return found;
    }
    icu::BreakIterator& breaker = *iterator_->icu;
    breaker.setText(text);
    breaker.first();
    for (int32_t at = breaker.next(); at != icu::BreakIterator::DONE; at = breaker.next()) {
        bool hard =
            breaker.getRuleStatus() >= UBRK_LINE_HARD && breaker.getRuleStatus() < UBRK_LINE_HARD_LIMIT;
        found.push_back({byteOffset[static_cast<std::size_t>(at)], hard});
    }
    // ICU finds no break in an empty text, which therefore gets one mandatory entry at 0.
    if (found.empty() || found.back().offset != utf8.size()) found.push_back({utf8.size(), true});
    return found;
}

}  // namespace platform::render
