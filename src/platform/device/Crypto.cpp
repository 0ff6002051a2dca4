#include "platform/device/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace platform::crypto {
namespace {

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

Context NewContext() {
    Context context(EVP_CIPHER_CTX_new());
    if (!context) throw std::bad_alloc();
    return context;
}

bool IsBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

Bytes Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, std::size_t length) {
    Bytes output(length);
    int ok =
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(length), output.data());
    if (ok != 1) throw std::runtime_error("PBKDF2 key derivation failed");
    return output;
}

Aes256Cbc::Aes256Cbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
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
    Context context = NewContext();
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key_.data(), iv_.data()) != 1)
        throw std::runtime_error("AES set-up failed");
    Bytes out(plain.size() + kBlockSize);
    int written = 0;
    int last = 0;
    if (EVP_EncryptUpdate(context.get(), out.data(), &written, plain.data(),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out.data() + written, &last) != 1)
        throw std::runtime_error("AES enciphering failed");
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

std::optional<Bytes> Aes256Cbc::Decrypt(std::span<const std::uint8_t> cipher) const {
    if (cipher.empty() || cipher.size() % kBlockSize != 0) return std::nullopt;
    Context context = NewContext();
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key_.data(), iv_.data()) != 1)
        return std::nullopt;
    Bytes out(cipher.size() + kBlockSize);
    int written = 0;
    int last = 0;
    if (EVP_DecryptUpdate(context.get(), out.data(), &written, cipher.data(),
                          static_cast<int>(cipher.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out.data() + written, &last) != 1)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Character(text[i])) return std::nullopt;
    Bytes out(text.size() / 4 * 3);
    int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

}  // namespace platform::crypto
