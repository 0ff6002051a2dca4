#pragma once

// The byte formats both crypto back ends (Crypto.cpp on OpenSSL, CryptoMbedTls.cpp on mbed TLS) share,
// so the two stay byte for byte alike: PKCS#7 block padding and the strict reading of Base64 text.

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

}  // namespace platform::crypto::format
