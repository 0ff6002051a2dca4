#include <gtest/gtest.h>

#include "platform/device/Crypto.h"

using namespace platform::crypto;

namespace {

std::string Hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (auto b : bytes) text += {digits[b >> 4], digits[b & 15]};
    return text;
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
    Bytes bytes(120, 0xFB);
    std::string text = Base64Encode(bytes);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.substr(0, 4), "+/v7");
}

TEST(Base64, RejectsMalformedText) {
    for (const char* bad :
         {"Zg=", "Zg", "Z===", "Zm9v\n", " Zm9v", "Zm9-", "Zm_v", "Zg==Zg==", "=Zg=", "Zm=v"})
        EXPECT_FALSE(Base64Decode(bad)) << bad;
}

TEST(Pbkdf2HmacSha1, MatchesTheRfc6070Vectors) {
    EXPECT_EQ(Hex(Pbkdf2HmacSha1("password", "salt", 1, 20)), "0c60c80f961f0e71f3a9b524af6012062fe037a6");
    EXPECT_EQ(Hex(Pbkdf2HmacSha1("password", "salt", 2, 20)), "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
    EXPECT_EQ(Hex(Pbkdf2HmacSha1("password", "salt", 4096, 20)), "4b007901b765489abead49d926f721d065a429c1");
}

class Aes : public ::testing::Test {
protected:
    Bytes key = Bytes(32, 0x11);
    Bytes iv = Bytes(16, 0x22);
    Aes256Cbc cipher{key, iv};
};

TEST_F(Aes, PadsToWholeBlocksAndRoundTrips) {
    for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 100u}) {
        Bytes plain(length, 'x');
        Bytes sealed = cipher.Encrypt(plain);
        EXPECT_EQ(sealed.size(), (length / 16 + 1) * 16) << length;
        auto opened = cipher.Decrypt(sealed);
        ASSERT_TRUE(opened) << length;
        EXPECT_EQ(*opened, plain);
    }
}

TEST_F(Aes, RefusesPartialBlocksAndWrongPadding) {
    Bytes sealed = cipher.Encrypt(AsBytes("some text"));
    EXPECT_FALSE(cipher.Decrypt(Bytes(sealed.begin(), sealed.end() - 1)));
    EXPECT_FALSE(cipher.Decrypt(Bytes{}));
    Aes256Cbc other(Bytes(32, 0x33), iv);
    auto wrongKey = other.Decrypt(sealed);
    EXPECT_TRUE(!wrongKey || *wrongKey != Bytes(AsBytes("some text").begin(), AsBytes("some text").end()));
}

TEST(Aes256CbcSetUp, RejectsWrongKeyOrVectorSizes) {
    EXPECT_THROW(Aes256Cbc(Bytes(16), Bytes(16)), std::invalid_argument);
    EXPECT_THROW(Aes256Cbc(Bytes(32), Bytes(8)), std::invalid_argument);
}

}  // namespace
