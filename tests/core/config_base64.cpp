// Base64 of the connection passwords: standard alphabet, padding, strict decoding.
#include "config/Base64.h"

#include <gtest/gtest.h>

namespace {

// Each case is checked both ways: encoding the bytes must give the text, and decoding the text
// must give the bytes back with valid set. Inputs of one, two and three bytes end with two pads,
// one pad and none; the two zero bytes are built with an explicit length so that they are not cut
// off.
TEST(Base64, EncodesWithTheStandardAlphabetAndPadding) {
    struct Case {
        std::string bytes, text;
    };
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xBF", "+/+/"},
        {"密码", "5a+G56CB"}, {std::string("\0\0", 2), "AAA="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config::Base64Encode(c.bytes), c.text);
        bool valid = false;
        EXPECT_EQ(config::Base64Decode(c.text, &valid), c.bytes) << c.text;
        EXPECT_TRUE(valid) << c.text;
    }
}

TEST(Base64, InvalidTextDecodesToEmpty) {
    const char* invalid[] = {"A", "AB", "ABC", "Zg=", "Zg===", "====", "A===", "Zg=a", "Z=g=", "=Zg=",
                             "Zm9v Yg==", "Zm9v\r\n", "Zm9-", "Zm9_", "5a+G56CB=", "Zg==Zg==", "中文中文"};
    for (const char* text : invalid) {
        // valid starts true, so each case shows that decoding clears it rather than just leaving
        // it alone.
        bool valid = true;
        EXPECT_EQ(config::Base64Decode(text, &valid), "") << text;
        EXPECT_FALSE(valid) << text;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // Prefixes of length 0, 37, 74, 111, 148, 185 and 222 are used, which mixes the remainders
    // modulo 3: 37 leaves 1, 74 leaves 2 and 111 leaves 0.
    for (size_t n = 0; n <= all.size(); n += 37) {
        std::string part = all.substr(0, n);
        EXPECT_EQ(config::Base64Decode(config::Base64Encode(part)), part);
    }
}

}  // namespace
