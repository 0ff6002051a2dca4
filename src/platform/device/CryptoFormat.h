#pragma once

// The byte formats both crypto back ends (Crypto.cpp on OpenSSL, CryptoMbedTls.cpp on mbed TLS) share,
// so the two stay byte for byte alike: PKCS#7 block padding, the strict reading of Base64 text and the
// PBKDF2 block loop over each back end's HMAC.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/device/Crypto.h"

namespace platform::crypto::format {

// `plain` followed by 1 to `block` bytes of padding, each holding their count.
Bytes PadPkcs7(std::span<const std::uint8_t> plain, std::size_t block);
// Takes the padding off; false, with `padded` left as it was, when the padding is not well formed.
bool UnpadPkcs7(Bytes& padded, std::size_t block);

// The number of "=" that end strict Base64 text: a multiple of 4 characters long, the standard alphabet
// before the padding and at most two "="; nothing for any other text.
std::optional<std::size_t> Base64Padding(std::string_view text);

// PBKDF2 (RFC 2898) over `mac`, whose Sign(first, second) gives the MAC of the two parts joined;
// `wipe(data, size)` clears the round's working blocks when each is done.
template <typename Mac, typename Wipe>
Bytes Pbkdf2(const Mac& mac, std::string_view salt, int iterations, std::size_t length, Wipe wipe) {
    Bytes output;
    output.reserve(length);
    for (std::uint32_t blockIndex = 1; output.size() < length; ++blockIndex) {
        const std::array<std::uint8_t, 4> counter = {
            static_cast<std::uint8_t>(blockIndex >> 24), static_cast<std::uint8_t>(blockIndex >> 16),
            static_cast<std::uint8_t>(blockIndex >> 8), static_cast<std::uint8_t>(blockIndex)};
        auto round = mac.Sign(AsBytes(salt), counter);
        auto block = round;
        for (int i = 1; i < iterations; ++i) {
            round = mac.Sign(round);
            for (std::size_t j = 0; j < block.size(); ++j) block[j] ^= round[j];
        }
        const std::size_t take = std::min(block.size(), length - output.size());
        output.insert(output.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(take));
        wipe(round.data(), round.size());
        wipe(block.data(), block.size());
    }
    return output;
}

}  // namespace platform::crypto::format
