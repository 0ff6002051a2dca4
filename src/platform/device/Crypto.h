#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::crypto {

using Bytes = std::vector<std::uint8_t>;

inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// PBKDF2 (RFC 2898) with HMAC-SHA1: `length` bytes of the derived stream.
Bytes Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, std::size_t length);

// AES-256 in CBC mode with PKCS#7 padding under one fixed key and vector. Each call makes its own
// cipher context and releases it, so the object holds nothing but the key material.
class Aes256Cbc {
public:
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kBlockSize = 16;

    Aes256Cbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv);
    ~Aes256Cbc();
    Aes256Cbc(const Aes256Cbc&) = default;
    Aes256Cbc& operator=(const Aes256Cbc&) = default;

    Bytes Encrypt(std::span<const std::uint8_t> plain) const;
    // Nothing when the input is not a whole number of blocks or its padding is wrong.
    std::optional<Bytes> Decrypt(std::span<const std::uint8_t> cipher) const;

private:
    std::array<std::uint8_t, kKeySize> key_{};
    std::array<std::uint8_t, kBlockSize> iv_{};
};

// Base64 with the standard alphabet, "=" padding and no line breaks.
std::string Base64Encode(std::span<const std::uint8_t> bytes);
// Strict: nothing for a length that is not a multiple of 4, a foreign character, white space or bad padding.
std::optional<Bytes> Base64Decode(std::string_view text);

}  // namespace platform::crypto
