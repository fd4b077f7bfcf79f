// The number rule, the text-to-Boolean conversion, trimming, parameter keys and UTF-8 repair.
#include "config/TextRules.h"

#include <gtest/gtest.h>

namespace {

// A whole number may have leading spaces but not tabs, then one optional sign, then decimal digits
// or hex digits after '$', 'x', 'X', '0x' or '0X', with nothing after them. The signed value must
// fit 32 bits. "-x80000000" fits, while "$80000000" does not because it is positive. Leading zeros
// do not count towards the range. "$-1" fails because the sign must come before the prefix.
TEST(IsWholeNumber, FollowsTheNumberRule) {
    struct Case {
        const char* text;
        bool whole;
    };
    const Case cases[] = {
        {"0", true}, {"7", true}, {"99", true}, {"100", true}, {"07", true}, {"007", true},
        {"+7", true}, {"-1", true}, {"-0", true}, {" 7", true}, {"   12", true},
        {"$1F", true}, {"$1f", true}, {"x10", true}, {"X10", true}, {"0x10", true}, {"0XfF", true},
        {"-$10", true}, {"+0x7FFFFFFF", true}, {"-x80000000", true},
        {"2147483647", true}, {"-2147483648", true}, {"0000000000000000000000042", true},
        {"$000000000000007FFFFFFF", true},
        {"2147483648", false}, {"-2147483649", false}, {"$80000000", false}, {"0xFFFFFFFF", false},
        {"99999999999999999999", false},
        {"", false}, {" ", false}, {"   ", false}, {"+", false}, {"-", false}, {"+-1", false},
        {"--1", false}, {"- 1", false}, {"7 ", false}, {"\t7", false}, {"7\t", false},
        {"1.0", false}, {"1,0", false}, {"abc", false}, {"1a", false}, {"a1", false}, {"$", false},
        {"x", false}, {"0x", false}, {"-0x", false}, {"$G", false}, {"0x1G", false}, {"$-1", false},
        {"$ 1", false}, {"0b1", false}, {"1e3", false}, {"\xEF\xBC\x91", false} /* full-width 1 */,
        {"7\r", false}, {"7\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config::IsWholeNumber(c.text), c.whole) << "\"" << c.text << "\"";
    }
}

// "true" and "false" match in any letter case. Any other text must be a number: zero gives false
// and every other value gives true. Both the whole-number rule, with its leading spaces and hex
// prefixes, and decimals with a fraction or an exponent are accepted, so "-0" and "00.00e-0" are
// false.
TEST(TextToBool, NumbersAndWords) {
    struct Case {
        const char* text;
        bool value;
    };
    const Case cases[] = {
        {"True", true}, {"true", true}, {"TRUE", true}, {"tRuE", true},
        {"False", false}, {"false", false}, {"FALSE", false},
        {"-1", true}, {"0", false}, {"1", true}, {"2", true}, {"  0", false}, {"$0", false}, {"0x10", true},
        {"-0", false},
        // Decimal numbers with a fraction or an exponent are numbers too.
        {"1.5", true}, {"1e3", true}, {"0.0", false}, {"-0.5", true}, {".5", true}, {"5.", true},
        {"0e5", false}, {"  2.5E-3", true}, {"+1E+2", true}, {"0.000", false}, {"00.00e-0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config::TextToBool(c.text), c.value) << c.text;
    }
}

// Every other text throws BoolConversionError, with the original text quoted unchanged in the
// message. Trailing blanks are rejected although leading ones are accepted. "2147483648" is an
// error rather than true, so digits alone past the 32-bit range do not fall back to the decimal
// reading.
TEST(TextToBool, AnythingElseIsAnErrorNamingTheValue) {
    const char* invalid[] = {"", " ", "yes", "no", "on", "T", "F", "True ", " True", "1 ", "2147483648",
                             "是", "Tru", "Falsey", ".", "1e", "e3", "1.5 ", "1..5", "1.5.", "1e3.5", "0x1.5",
                             "1,5", "- 1.5", "1.5e+"};
    for (const char* text : invalid) {
        try {
            config::TextToBool(text);
            // Reached only when no exception was thrown, so a missing error is reported with the
            // text that caused it.
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const config::BoolConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid boolean value.");
        }
    }
}

// Switches are written as "-1" and "0", and both must read back as the value they came from.
TEST(TextToBool, SwitchesAreStoredAsMinusOneAndZero) {
    EXPECT_STREQ(config::BoolToText(true), "-1");
    EXPECT_STREQ(config::BoolToText(false), "0");
    EXPECT_TRUE(config::TextToBool(config::BoolToText(true)));
    EXPECT_FALSE(config::TextToBool(config::BoolToText(false)));
}

// Every byte from 0 to 32 is trimmed from either end. Multi-byte whitespace stays because all of
// its bytes are above 32.
TEST(Trim, RemovesBytesUpToCode32FromBothEnds) {
    struct Case {
        std::string in, out;
    };
    // The string built with an explicit length keeps its embedded NULs, which a plain literal
    // would cut off.
    const Case cases[] = {
        {"", ""}, {"   ", ""}, {"\t\r\n \x01", ""}, {" a ", "a"}, {"\ta b\r\n", "a b"},
        {std::string("\0x\0", 3), "x"}, {"\xE3\x80\x80x", "\xE3\x80\x80x"} /* ideographic space stays */,
        {"!", "!"},
    };
    for (const Case& c : cases) EXPECT_EQ(config::Trim(c.in), c.out) << c.in;
}

// The key is the text before the first full-width opening bracket, kept untrimmed. It is empty
// when the cell has no such bracket or starts with one; an ASCII '[' does not count.
TEST(ParameterKey, IsTheTextBeforeTheFirstBracket) {
    struct Case {
        const char* cell;
        const char* key;
    };
    const Case cases[] = {
        {"ReportImageURL【报告库图片路径】", "ReportImageURL"},
        {"ThreadPoolCount【线程数】", "ThreadPoolCount"},
        {" Key 【a】【b】", " Key "},
        {"【x】", ""},
        {"NoBracket", ""},
        {"", ""},
        {"Key[x]", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(config::ParameterKey(c.cell), c.key) << c.cell;
}

// Each maximal invalid part becomes one replacement. A sequence cut short counts as one part. A
// lead byte whose next byte is out of its allowed range is a part on its own, and so is each stray
// continuation byte after it. That is why the three-byte and four-byte cases give three and four
// replacements.
TEST(SanitizeUtf8, ReplacesEachMaximalInvalidPartWithOneReplacementCharacter) {
    // r is the UTF-8 encoding of U+FFFD.
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"中文", "中文"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\x80", r},
        {"a\xFF" "b", "a" + r + "b"},
        {"\xC0\xAF", r + r},                     // overlong lead bytes are never valid
        {"\xE4\xB8", r},                         // truncated at the end
        {"\xE4\xB8" "a", r + "a"},               // truncated before ASCII
        {"\xED\xA0\x80", r + r + r},             // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},     // above U+10FFFF
        {"\xF0\x9F\x98", r},
        {std::string("\0", 1), std::string("\0", 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(config::SanitizeUtf8(c.in), c.out);
}

// Input bytes are read in pairs, low byte first. A surrogate pair becomes one four-byte sequence,
// and a lone high or low surrogate becomes one U+FFFD. An odd final byte is dropped, as "A\0B"
// giving "A" shows.
TEST(Utf16LeToUtf8, ConvertsPairsAndReplacesLoneSurrogates) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {std::string("A\0", 2), "A"},
        {"\x2D\x4E\x87\x65", "中文"},
        {std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},
        {"\x3D\xD8", "\xEF\xBF\xBD"},
        {std::string("\x00\xDE" "A\0", 4), "\xEF\xBF\xBD" "A"},
        {std::string("A\0B", 3), "A"},
    };
    for (const Case& c : cases) EXPECT_EQ(config::Utf16LeToUtf8(c.in), c.out);
}

}  // namespace
