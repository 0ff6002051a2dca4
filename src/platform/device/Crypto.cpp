/*
 * Derives keys with PBKDF2 over HMAC-SHA1, enciphers with AES-256-CBC and converts Base64, using
 * OpenSSL for the primitives and the shared format helpers for padding, Base64 checks and the
 * PBKDF2 block loop. HmacSha1 is set up once per derivation, and that loop then calls its Sign for
 * every round. Key schedules, hash states and the padded plain text are wiped after use. Bad
 * arguments and failed enciphering throw, while input that cannot be deciphered or decoded gives
 * nothing.
 */
#include "platform/device/Crypto.h"

#include "platform/device/CryptoFormat.h"

// OpenSSL's AES and SHA-1 functions, not its EVP ciphers and digests: the first of those sets up
// OpenSSL's whole algorithm provider, which keeps about 2 MB of the library resident for the rest of the
// game, while the two primitives need none of it. They are marked deprecated in OpenSSL 3 but stay supported.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <stdexcept>

namespace platform::crypto {
namespace {

constexpr std::size_t kSha1Size = SHA_DIGEST_LENGTH;
constexpr std::size_t kSha1BlockSize = SHA_CBLOCK;
using Digest = std::array<std::uint8_t, kSha1Size>;


// HMAC-SHA1 (RFC 2104) with the inner and outer key pads hashed once, so each PBKDF2 round costs two
// digests of one block each.
class HmacSha1 {
public:
    explicit HmacSha1(std::string_view key) {
        std::array<std::uint8_t, kSha1BlockSize> block{};
        // A key over 64 bytes is replaced by its 20-byte digest; a key of exactly 64 is used as it
        // is. Either way the rest of the block stays zero, as HMAC requires.
        if (key.size() > kSha1BlockSize) {
            SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), block.data());
        } else {
            std::copy(key.begin(), key.end(), block.begin());
        }
        std::array<std::uint8_t, kSha1BlockSize> pad{};
        for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x36;
        SHA1_Init(&inner_);
        SHA1_Update(&inner_, pad.data(), pad.size());
        // Built from the block again, not from the inner pad, so the block must stay intact until
        // here.
        for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x5c;
        SHA1_Init(&outer_);
        SHA1_Update(&outer_, pad.data(), pad.size());
        OPENSSL_cleanse(block.data(), block.size());
        OPENSSL_cleanse(pad.data(), pad.size());
    }
    ~HmacSha1() {
        // These states stand in for the key: whoever holds them can compute the same MACs, so they
        // are wiped like the key itself.
        OPENSSL_cleanse(&inner_, sizeof inner_);
        OPENSSL_cleanse(&outer_, sizeof outer_);
    }
    HmacSha1(const HmacSha1&) = delete;
    HmacSha1& operator=(const HmacSha1&) = delete;

    // The MAC of the concatenation of the parts.
    Digest Sign(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second = {}) const {
        // Works on a copy, so the stored state stays at "pad hashed" and the same object can sign
        // any number of times.
        SHA_CTX context = inner_;
        SHA1_Update(&context, first.data(), first.size());
        SHA1_Update(&context, second.data(), second.size());
        Digest digest{};
        SHA1_Final(digest.data(), &context);
        // The second pass hashes the outer pad followed by the inner digest; the digest is read in
        // full before the final call overwrites it.
        context = outer_;
        SHA1_Update(&context, digest.data(), digest.size());
        SHA1_Final(digest.data(), &context);
        OPENSSL_cleanse(&context, sizeof context);
        return digest;
    }

private:
    SHA_CTX inner_{};
    SHA_CTX outer_{};
};

// An AES key schedule that wipes its round keys when it goes.
struct AesKey {
    AES_KEY key{};
    AesKey() = default;
    ~AesKey() { OPENSSL_cleanse(&key, sizeof key); }
    AesKey(const AesKey&) = delete;
    AesKey& operator=(const AesKey&) = delete;
};

}  // namespace

Bytes Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, std::size_t length) {
    // The block loop signs once before it counts rounds, so a count of 0 would otherwise pass as
    // 1.
    if (iterations <= 0) throw std::runtime_error("PBKDF2 key derivation failed");
    const HmacSha1 mac(password);
    // Each block yields 20 bytes and the last is cut to fit: a length of 48 takes blocks of 20, 20
    // and 8 bytes.
    return format::Pbkdf2(mac, salt, iterations, length, [](void* data, std::size_t size) { OPENSSL_cleanse(data, size); });
}

Aes256Cbc::Aes256Cbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
    // The sizes are checked before the copies below, which would otherwise run past the fixed
    // arrays or leave part of them zero.
    if (key.size() != kKeySize || iv.size() != kBlockSize)
        throw std::invalid_argument("AES-256-CBC needs a 32-byte key and a 16-byte vector");
    std::copy(key.begin(), key.end(), key_.begin());
    std::copy(iv.begin(), iv.end(), iv_.begin());
}

Aes256Cbc::~Aes256Cbc() {
    OPENSSL_cleanse(key_.data(), key_.size());
    OPENSSL_cleanse(iv_.data(), iv_.size());
}

Bytes Aes256Cbc::Encrypt(std::span<const std::uint8_t> plain) const {
    // Padding is added even to whole blocks: 16 bytes of plain text become 32, and empty input
    // becomes 16.
    Bytes padded = format::PadPkcs7(plain, kBlockSize);
    AesKey aes;
    if (AES_set_encrypt_key(key_.data(), kKeySize * 8, &aes.key) != 0)
        throw std::runtime_error("AES set-up failed");
    // AES_cbc_encrypt overwrites the vector it is given as it chains blocks, so each call gets a
    // copy and starts from the same one.
    std::array<std::uint8_t, kBlockSize> iv = iv_;
    Bytes out(padded.size());
    AES_cbc_encrypt(padded.data(), out.data(), padded.size(), &aes.key, iv.data(), AES_ENCRYPT);
    OPENSSL_cleanse(padded.data(), padded.size());
    return out;
}

std::optional<Bytes> Aes256Cbc::Decrypt(std::span<const std::uint8_t> cipher) const {
    // Encrypt gives at least one block, so empty input cannot have come from it.
    if (cipher.empty() || cipher.size() % kBlockSize != 0) return std::nullopt;
    AesKey aes;
    if (AES_set_decrypt_key(key_.data(), kKeySize * 8, &aes.key) != 0) return std::nullopt;
    std::array<std::uint8_t, kBlockSize> iv = iv_;
    Bytes out(cipher.size());
    AES_cbc_encrypt(cipher.data(), out.data(), cipher.size(), &aes.key, iv.data(), AES_DECRYPT);
    if (!format::UnpadPkcs7(out, kBlockSize)) {
        // The buffer already holds deciphered bytes when the padding turns out wrong, so they are
        // cleared before it is freed.
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    return out;
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    // Four characters for every three bytes begun: 5 bytes give 8. EVP_EncodeBlock also writes a
    // closing zero, which falls on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    const std::optional<std::size_t> strictPadding = format::Base64Padding(text);
    if (!strictPadding) return std::nullopt;
    const std::size_t padding = *strictPadding;
    Bytes out(text.size() / 4 * 3);
    int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes: "TQ==" reports 3, and taking off its 2
    // padding characters leaves the 1 real byte.
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

}  // namespace platform::crypto
