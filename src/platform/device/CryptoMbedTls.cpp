// The crypto helpers on mbed TLS, linked in statically (the native and the web builds).
// The output is byte for byte that of the OpenSSL version in Crypto.cpp; the same tests check both.
#include <mbedtls/aes.h>
#include <mbedtls/base64.h>
#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>
#include <mbedtls/platform_util.h>

#include <algorithm>
#include <stdexcept>

#include "platform/device/Crypto.h"
#include "platform/device/CryptoFormat.h"

namespace platform::crypto {
namespace {

// An AES context that wipes its round keys when it goes.
struct AesContext {
    mbedtls_aes_context context;
    AesContext() { mbedtls_aes_init(&context); }
    ~AesContext() { mbedtls_aes_free(&context); }
    AesContext(const AesContext&) = delete;
    AesContext& operator=(const AesContext&) = delete;
};

}  // namespace

Bytes Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, std::size_t length) {
    if (iterations <= 0) throw std::runtime_error("PBKDF2 key derivation failed");
    Bytes output(length);
    mbedtls_md_context_t md;
    mbedtls_md_init(&md);
    int result = mbedtls_md_setup(&md, mbedtls_md_info_from_type(MBEDTLS_MD_SHA1), 1);
    if (result == 0)
        result = mbedtls_pkcs5_pbkdf2_hmac(
            &md, reinterpret_cast<const unsigned char*>(password.data()), password.size(),
            reinterpret_cast<const unsigned char*>(salt.data()), salt.size(),
            static_cast<unsigned int>(iterations), static_cast<std::uint32_t>(length), output.data());
    mbedtls_md_free(&md);
    if (result != 0) throw std::runtime_error("PBKDF2 key derivation failed");
    return output;
}

Aes256Cbc::Aes256Cbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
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
    Bytes padded = format::PadPkcs7(plain, kBlockSize);
    AesContext aes;
    std::array<std::uint8_t, kBlockSize> iv = iv_;
    Bytes out(padded.size());
    if (mbedtls_aes_setkey_enc(&aes.context, key_.data(), kKeySize * 8) != 0 ||
        mbedtls_aes_crypt_cbc(&aes.context, MBEDTLS_AES_ENCRYPT, padded.size(), iv.data(), padded.data(),
                              out.data()) != 0)
        throw std::runtime_error("AES enciphering failed");
    mbedtls_platform_zeroize(padded.data(), padded.size());
    return out;
}

std::optional<Bytes> Aes256Cbc::Decrypt(std::span<const std::uint8_t> cipher) const {
    if (cipher.empty() || cipher.size() % kBlockSize != 0) return std::nullopt;
    AesContext aes;
    std::array<std::uint8_t, kBlockSize> iv = iv_;
    Bytes out(cipher.size());
    if (mbedtls_aes_setkey_dec(&aes.context, key_.data(), kKeySize * 8) != 0 ||
        mbedtls_aes_crypt_cbc(&aes.context, MBEDTLS_AES_DECRYPT, cipher.size(), iv.data(), cipher.data(),
                              out.data()) != 0)
        return std::nullopt;
    if (!format::UnpadPkcs7(out, kBlockSize)) {
        mbedtls_platform_zeroize(out.data(), out.size());
        return std::nullopt;
    }
    return out;
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    std::size_t written = 0;
    mbedtls_base64_encode(reinterpret_cast<unsigned char*>(text.data()), text.size(), &written, bytes.data(),
                          bytes.size());
    text.resize(written);
    return text;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    if (!format::Base64Padding(text)) return std::nullopt;
    Bytes out(text.size() / 4 * 3);
    std::size_t written = 0;
    if (mbedtls_base64_decode(out.data(), out.size(), &written,
                              reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 0)
        return std::nullopt;
    out.resize(written);
    return out;
}

}  // namespace platform::crypto
