/*
 * Adds and removes PKCS#7 padding and checks Base64 text before a library decodes it, with no
 * state between calls.
 */
#include "platform/device/CryptoFormat.h"

#include <algorithm>

namespace platform::crypto::format {
namespace {

bool IsBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

Bytes PadPkcs7(std::span<const std::uint8_t> plain, std::size_t block) {
    // Runs from 1 to `block`: with blocks of 16, 5 bytes get 11 more and 16 bytes get 16 more. The
    // count is stored in one byte, so `block` must lie between 1 and 255.
    const std::size_t padding = block - plain.size() % block;
    Bytes padded(plain.begin(), plain.end());
    padded.insert(padded.end(), padding, static_cast<std::uint8_t>(padding));
    return padded;
}

bool UnpadPkcs7(Bytes& padded, std::size_t block) {
    if (padded.empty()) return false;
    const std::size_t padding = padded.back();
    // The size test keeps the iterator below from stepping in front of the buffer.
    if (padding == 0 || padding > block || padding > padded.size()) return false;
    if (!std::all_of(padded.end() - static_cast<std::ptrdiff_t>(padding), padded.end(),
                     [&](std::uint8_t byte) { return byte == padding; }))
        return false;
    padded.resize(padded.size() - padding);
    return true;
}

std::optional<std::size_t> Base64Padding(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    // Non-empty text has at least 4 characters here, so the subtraction cannot wrap. An "=" before
    // the counted padding fails the alphabet test, which rejects "====".
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Character(text[i])) return std::nullopt;
    return padding;
}

}  // namespace platform::crypto::format
