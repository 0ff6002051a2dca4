/*
 * Checks Base64, PBKDF2 and AES-256 in CBC mode against known vectors, and checks that malformed
 * input is refused. Small helpers turn bytes into hex or text and back, so that expected values
 * can be written as strings. Refusal takes two forms: decoding and decrypting return an empty
 * optional, while wrong setup parameters throw.
 */
#include <gtest/gtest.h>

#include "platform/device/Crypto.h"

using namespace platform::crypto;

namespace {

// Writes the high half of a byte first, so 0xFB becomes "fb".
std::string Hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (auto b : bytes) text += {digits[b >> 4], digits[b & 15]};
    return text;
}

// Takes two digits at a time; an odd digit at the end is left out.
Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // RFC 4648, section 10.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(AsBytes(plain)), encoded);
        auto decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(Text(*decoded), plain);
    }
}

TEST(Base64, UsesPlusAndSlashAndNoLineBreaks) {
    // 120 bytes encode to 160 characters, long enough for an encoder that wraps its lines to show
    // a break. Three bytes of 0xFB split into the six-bit values 62, 63, 47 and 59, which are
    // "+/v7".
    Bytes bytes(120, 0xFB);
    std::string text = Base64Encode(bytes);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.substr(0, 4), "+/v7");
}

// Covers missing or misplaced padding, white space, the URL alphabet's "-" and "_", and data after
// the padding.
TEST(Base64, RejectsMalformedText) {
    for (const char* bad :
         {"Zg=", "Zg", "Z===", "Zm9v\n", " Zm9v", "Zm9-", "Zm_v", "Zg==Zg==", "=Zg=", "Zm=v"})
        EXPECT_FALSE(Base64Decode(bad)) << bad;
}

// Output is made of 20-byte SHA-1 digests: 20 bytes take one, 25 take two with 5 bytes of the
// second, and 45 take three.
TEST(Pbkdf2HmacSha1, MatchesTheRfc6070Vectors) {
    EXPECT_EQ(Hex(Pbkdf2HmacSha1("password", "salt", 1, 20)), "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6");
    EXPECT_EQ(Hex(Pbkdf2HmacSha1("password", "salt", 2, 20)), "ea600e44311f192490414fa62d3027f05da0c066");
    EXPECT_EQ(Hex(Pbkdf2HmacSha1("password", "salt", 4096, 20)), "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633");
    // More than one digest of output, with a cut last block.
    EXPECT_EQ(
        Hex(Pbkdf2HmacSha1("passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25)),
        "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
    // A password longer than the digest's block is hashed first.
    EXPECT_EQ(Hex(Pbkdf2HmacSha1(std::string(80, 'p'), "salt", 3, 45)),
              "7bc2d93ae95f4d0d79de07ca183fbb3af2e838d6871788b9e5c9059f4c7b22907a9ddac2a484c0ede00781322f");
    EXPECT_THROW(Pbkdf2HmacSha1("password", "salt", 0, 20), std::runtime_error);
}

class Aes : public ::testing::Test {
protected:
    Bytes key = Bytes(32, 0x11);
    Bytes iv = Bytes(16, 0x22);
    // Declared after the key and the vector because it is built from them.
    Aes256Cbc cipher{key, iv};
};

TEST_F(Aes, PadsToWholeBlocksAndRoundTrips) {
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 100u}) {
        Bytes plain(length, 'x');
        Bytes sealed = cipher.Encrypt(plain);
        // Padding adds 1 to 16 bytes, so 15 bytes seal to 16, but 16 seal to 32.
        EXPECT_EQ(sealed.size(), (length / 16 + 1) * 16) << length;
        auto opened = cipher.Decrypt(sealed);
        ASSERT_TRUE(opened) << length;
        EXPECT_EQ(*opened, plain);
    }
}

TEST(Aes256CbcVector, MatchesTheStandardCbcVector) {
    // The first block of the AES-256 CBC example; the second is the padding block.
    Aes256Cbc cipher(FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"),
                     FromHex("000102030405060708090a0b0c0d0e0f"));
    Bytes sealed = cipher.Encrypt(FromHex("6bc1bee22e409f96e93d7e117393172a"));
    ASSERT_EQ(sealed.size(), 32u);
    EXPECT_EQ(Hex(Bytes(sealed.begin(), sealed.begin() + 16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
}

TEST_F(Aes, RefusesPartialBlocksAndWrongPadding) {
    Bytes sealed = cipher.Encrypt(AsBytes("some text"));
    EXPECT_FALSE(cipher.Decrypt(Bytes(sealed.begin(), sealed.end() - 1)));
    EXPECT_FALSE(cipher.Decrypt(Bytes{}));
    // A changed byte in the block before the last one lands in the padding count.
    Bytes twoBlocks = cipher.Encrypt(Bytes(20, 'x'));
    // Twenty bytes are padded with twelve bytes of 0x0c. CBC decryption XORs the previous block
    // in, so this flip turns the last 0x0c into 0x8c, a count of 140 where 16 is the most.
    twoBlocks[15] ^= 0x80;
    EXPECT_FALSE(cipher.Decrypt(twoBlocks));
    Aes256Cbc other(Bytes(32, 0x33), iv);
    auto wrongKey = other.Decrypt(sealed);
    // A wrong key can yield valid padding by chance, so both outcomes pass unless the original
    // text comes back.
    EXPECT_TRUE(!wrongKey || *wrongKey != Bytes(AsBytes("some text").begin(), AsBytes("some text").end()));
}

TEST(Aes256CbcSetUp, RejectsWrongKeyOrVectorSizes) {
    EXPECT_THROW(Aes256Cbc(Bytes(16), Bytes(16)), std::invalid_argument);
    EXPECT_THROW(Aes256Cbc(Bytes(32), Bytes(8)), std::invalid_argument);
}

}  // namespace
