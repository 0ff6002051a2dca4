// The crypto helpers on mbed TLS, linked in statically (the native and the web builds).
// The output is byte for byte that of the OpenSSL version in Crypto.cpp; the same tests check both.
#include <mbedtls/aes.h>
#include <mbedtls/base64.h>
#include <mbedtls/platform_util.h>
#include <mbedtls/sha1.h>
#include <mbedtls/version.h>

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>

#include "platform/device/Crypto.h"
#include "platform/device/CryptoFormat.h"

namespace platform::crypto {
namespace {

// An AES context that wipes its round keys when it goes.
struct AesContext {
    mbedtls_aes_context context;
    // The context must be initialised before any other call on it, and the destructor's free
    // relies on that even when no key was ever set.
    AesContext() { mbedtls_aes_init(&context); }
    ~AesContext() { mbedtls_aes_free(&context); }
    AesContext(const AesContext&) = delete;
    AesContext& operator=(const AesContext&) = delete;
};

#if MBEDTLS_VERSION_MAJOR >= 3
// Version 3 of mbed TLS returns the error code from the plain names, where version 2 does so from
// the names ending in _ret. These wrappers give the rest of the code one spelling, with 0 for
// success in both.
int Sha1Starts(mbedtls_sha1_context* c) { return mbedtls_sha1_starts(c); }
int Sha1Update(mbedtls_sha1_context* c, const unsigned char* data, std::size_t size) { return mbedtls_sha1_update(c, data, size); }
int Sha1Finish(mbedtls_sha1_context* c, unsigned char* out) { return mbedtls_sha1_finish(c, out); }
#else
int Sha1Starts(mbedtls_sha1_context* c) { return mbedtls_sha1_starts_ret(c); }
int Sha1Update(mbedtls_sha1_context* c, const unsigned char* data, std::size_t size) { return mbedtls_sha1_update_ret(c, data, size); }
int Sha1Finish(mbedtls_sha1_context* c, unsigned char* out) { return mbedtls_sha1_finish_ret(c, out); }
#endif

constexpr std::size_t kSha1Size = 20;
constexpr std::size_t kSha1BlockSize = 64;
using Digest = std::array<std::uint8_t, kSha1Size>;

// A SHA-1 state that wipes itself when it goes.
struct Sha1 {
    mbedtls_sha1_context context;
    Sha1() { mbedtls_sha1_init(&context); }
    ~Sha1() { mbedtls_sha1_free(&context); }
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;
};

// HMAC-SHA1 (RFC 2104) with the inner and outer key pads hashed once, so each PBKDF2 round costs two
// digests of one block each (mbedtls_pkcs5_pbkdf2_hmac hashes the pads again at every round).
class HmacSha1 {
public:
    explicit HmacSha1(std::string_view key) {
        std::array<std::uint8_t, kSha1BlockSize> block{};
        // Only a key longer than the 64-byte block is hashed, into the first 20 bytes; the
        // remainder of the block keeps its zeros. A shorter key is copied and zero-filled in the
        // same way.
        if (key.size() > kSha1BlockSize) {
            Sha1 digest;
            Check(Sha1Starts(&digest.context));
            Check(Sha1Update(&digest.context, reinterpret_cast<const unsigned char*>(key.data()), key.size()));
            Check(Sha1Finish(&digest.context, block.data()));
        } else {
            std::copy(key.begin(), key.end(), block.begin());
        }
        std::array<std::uint8_t, kSha1BlockSize> pad{};
        // The block feeds both pads, so it is left unchanged here and cleared only after the outer
        // pad has been hashed.
        for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x36;
        Check(Sha1Starts(&inner_.context));
        Check(Sha1Update(&inner_.context, pad.data(), pad.size()));
        for (std::size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x5c;
        Check(Sha1Starts(&outer_.context));
        Check(Sha1Update(&outer_.context, pad.data(), pad.size()));
        mbedtls_platform_zeroize(block.data(), block.size());
        mbedtls_platform_zeroize(pad.data(), pad.size());
    }

    // The MAC of the concatenation of the parts.
    Digest Sign(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second = {}) const {
        Sha1 context;
        // Cloning resumes from the hashed inner pad without touching the member, which keeps Sign
        // const and lets every PBKDF2 round reuse it.
        mbedtls_sha1_clone(&context.context, &inner_.context);
        Check(Sha1Update(&context.context, first.data(), first.size()));
        // The second part is empty in all rounds but the first of each block, where it carries the
        // 4-byte block counter after the salt.
        Check(Sha1Update(&context.context, second.data(), second.size()));
        Digest digest{};
        Check(Sha1Finish(&context.context, digest.data()));
        // The same context is reused for the outer pass: the clone replaces the finished inner
        // state with the hashed outer pad.
        mbedtls_sha1_clone(&context.context, &outer_.context);
        Check(Sha1Update(&context.context, digest.data(), digest.size()));
        Check(Sha1Finish(&context.context, digest.data()));
        return digest;
    }

private:
    // Turns an mbed TLS error code into an exception, so a failed hash step cannot go on to yield
    // a wrong key. The message names PBKDF2 because the derivation below is this class's one user.
    static void Check(int result) {
        if (result != 0) throw std::runtime_error("PBKDF2 key derivation failed");
    }
    // Once the constructor is done these hold one hashed pad each and are only cloned from. Each
    // wipes itself, so the class needs no destructor of its own.
    Sha1 inner_;
    Sha1 outer_;
};

}  // namespace

Bytes Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, std::size_t length) {
    // Zero rounds would give the same bytes as one, since the shared loop always signs once first;
    // the count is refused instead.
    if (iterations <= 0) throw std::runtime_error("PBKDF2 key derivation failed");
    const HmacSha1 mac(password);
    // The shared loop calls this on its two 20-byte working blocks after each output block. A
    // length of 0 runs no block and returns empty bytes.
    return format::Pbkdf2(mac, salt, iterations, length, [](void* data, std::size_t size) { mbedtls_platform_zeroize(data, size); });
}

Aes256Cbc::Aes256Cbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
    // Both spans must match the member arrays exactly, because the copies below go by the length
    // of the span.
    if (key.size() != kKeySize || iv.size() != kBlockSize)
        throw std::invalid_argument("AES-256-CBC needs a 32-byte key and a 16-byte vector");
    std::copy(key.begin(), key.end(), key_.begin());
    std::copy(iv.begin(), iv.end(), iv_.begin());
}

Aes256Cbc::~Aes256Cbc() {
    mbedtls_platform_zeroize(key_.data(), key_.size());
    mbedtls_platform_zeroize(iv_.data(), iv_.size());
}

Bytes Aes256Cbc::Encrypt(std::span<const std::uint8_t> plain) const {
    // The padded copy is always a whole number of blocks, which CBC mode requires: 20 bytes of
    // plain text become 32.
    Bytes padded = format::PadPkcs7(plain, kBlockSize);
    AesContext aes;
    // The cipher call updates the vector in place, so it works on a copy and the member stays
    // ready for the next call.
    std::array<std::uint8_t, kBlockSize> iv = iv_;
    Bytes out(padded.size());
    // The key length is given in bits, 256 here. The key must be set first, and the short-circuit
    // skips the cipher call if that fails.
    if (mbedtls_aes_setkey_enc(&aes.context, key_.data(), kKeySize * 8) != 0 ||
        mbedtls_aes_crypt_cbc(&aes.context, MBEDTLS_AES_ENCRYPT, padded.size(), iv.data(), padded.data(),
                              out.data()) != 0)
        throw std::runtime_error("AES enciphering failed");
    mbedtls_platform_zeroize(padded.data(), padded.size());
    return out;
}

std::optional<Bytes> Aes256Cbc::Decrypt(std::span<const std::uint8_t> cipher) const {
    // A whole number of blocks, and at least one, is the only shape Encrypt produces; anything
    // else is turned away before a key is set up.
    if (cipher.empty() || cipher.size() % kBlockSize != 0) return std::nullopt;
    AesContext aes;
    std::array<std::uint8_t, kBlockSize> iv = iv_;
    Bytes out(cipher.size());
    // CBC deciphering needs the decryption key schedule, unlike Encrypt. A library failure gives
    // nothing here, where Encrypt throws, so callers have a single failure result to handle.
    if (mbedtls_aes_setkey_dec(&aes.context, key_.data(), kKeySize * 8) != 0 ||
        mbedtls_aes_crypt_cbc(&aes.context, MBEDTLS_AES_DECRYPT, cipher.size(), iv.data(), cipher.data(),
                              out.data()) != 0)
        return std::nullopt;
    // Takes the padding off in place, so on success the buffer is already cut to the plain text.
    // On failure it is left whole, and all of it is wiped.
    if (!format::UnpadPkcs7(out, kBlockSize)) {
        mbedtls_platform_zeroize(out.data(), out.size());
        return std::nullopt;
    }
    return out;
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    // mbed TLS wants room for a closing zero and refuses a buffer without it, hence the extra 1: 5
    // bytes need 9. The count it reports leaves the zero out, so the resize below gives 8
    // characters.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    std::size_t written = 0;
    mbedtls_base64_encode(reinterpret_cast<unsigned char*>(text.data()), text.size(), &written, bytes.data(),
                          bytes.size());
    text.resize(written);
    return text;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    // The strict check comes first because mbed TLS itself skips line breaks. Only its yes or no
    // matters here; the padding count is not needed.
    if (!format::Base64Padding(text)) return std::nullopt;
    Bytes out(text.size() / 4 * 3);
    std::size_t written = 0;
    if (mbedtls_base64_decode(out.data(), out.size(), &written,
                              reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 0)
        return std::nullopt;
    // The library reports real bytes, with padding already left out: "TQ==" gets a buffer of 3 and
    // is cut to 1.
    out.resize(written);
    return out;
}

}  // namespace platform::crypto
