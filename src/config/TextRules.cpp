// Text rules of the configuration pages: UTF-8 repair, trimming, parameter keys, numbers, Booleans.
#include "config/TextRules.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <optional>

namespace config {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Returns true and stores the digit's value (0 to 15) in v for 0-9, a-f and A-F; on false, v is
// left as it was.
bool IsHexDigit(char c, uint32_t& v) {
    if (c >= '0' && c <= '9') { v = static_cast<uint32_t>(c - '0'); return true; }
    if (c >= 'a' && c <= 'f') { v = static_cast<uint32_t>(c - 'a' + 10); return true; }
    if (c >= 'A' && c <= 'F') { v = static_cast<uint32_t>(c - 'A' + 10); return true; }
    return false;
}

// The value of a text that follows the number rule, nullopt when it does not.
std::optional<int32_t> ParseWholeNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    uint32_t base = 10;
    // A one-character prefix selects hexadecimal, e.g. "$1F" gives 31. A lone "0" stays decimal,
    // because the "0x" branch needs two characters.
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A text with no digits after the sign or prefix, such as "-" or "0x", is rejected.
    if (i == s.size()) return std::nullopt;
    // The magnitude may reach 2^31 only for a negative number.
    const uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        uint32_t digit = 0;
        if (base == 10) {
            if (s[i] < '0' || s[i] > '9') return std::nullopt;
            digit = static_cast<uint32_t>(s[i] - '0');
        } else if (!IsHexDigit(s[i], digit)) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        // Checking after every digit keeps magnitude at or below 2^31 before the next multiply, so
        // magnitude * 16 + 15 cannot overflow uint64. For example, "-2147483648" reaches exactly
        // 0x80000000 and passes, while "2147483648" exceeds the positive limit and fails.
        if (magnitude > limit) return std::nullopt;
    }
    // The 64-bit negation holds -2^31 exactly, so the narrowing to int32 loses nothing.
    int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(value);
}

// A decimal number with a fraction or an exponent (leading blanks, a sign, digits with at most one
// ".", at least one digit, then "e" or "E", a sign and digits): its zeroness, nullopt when it is none.
std::optional<bool> DecimalIsZero(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digits = false, zero = true, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            digits = true;
            // The mantissa's zeroness alone decides the result, since an exponent cannot make a
            // nonzero mantissa zero: "0.0E-2" gives true and "-.5" gives false.
            zero = zero && s[i] == '0';
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            // A second "." stops the scan and is then rejected as trailing text, e.g. "1.2.3".
            break;
        }
    }
    // "." or "+" alone has no digit and is rejected.
    if (!digits) return std::nullopt;
    bool exponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        exponent = true;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const size_t first = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        // "1e" and "1e+" are rejected, because an exponent needs at least one digit.
        if (i == first) return std::nullopt;
    }
    // Without a fraction or an exponent it is a whole number, whose own rule (and range) applies.
    if (i != s.size() || !(point || exponent)) return std::nullopt;
    return zero;
}

// Folds only ASCII a to z, by subtracting 32; every other byte, UTF-8 included, must match
// exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace


std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Integer division drops an odd last byte, so it is never read.
    const size_t units = bytes.size() / 2;
    auto unit = [&](size_t k) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * k])) |
               (static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * k + 1])) << 8);
    };
    for (size_t k = 0; k < units; ++k) {
        uint32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            uint32_t low = unit(k + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                // The ++k skips the consumed low unit.
                platform::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        // This catches a high surrogate at the end or before a non-low unit, and any lone low
        // surrogate. A unit after an unpaired high surrogate is converted on its own in the next
        // pass.
        if (u >= 0xD800 && u <= 0xDFFF) {
            out += kReplacement;
        } else {
            platform::AppendUtf8(out, u);
        }
    }
    return out;
}

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return std::string(text.substr(b, e - b));
}

std::string ParameterKey(std::string_view cellText) {
    size_t p = cellText.find("\xE3\x80\x90");  // 【
    if (p == std::string_view::npos) return {};
    return std::string(cellText.substr(0, p));
}

bool IsWholeNumber(std::string_view text) { return ParseWholeNumber(text).has_value(); }

BoolConversionError::BoolConversionError(std::string_view value)
    : std::runtime_error("'" + std::string(value) + "' is not a valid boolean value.") {}

bool TextToBool(std::string_view value) {
    // Whole numbers are tried first, so "0x10" is true. A whole number beyond the 32-bit range,
    // e.g. "3000000000", fails both number rules and throws. Trailing blanks also throw.
    if (auto n = ParseWholeNumber(value)) return *n != 0;
    if (auto zero = DecimalIsZero(value)) return !*zero;
    if (EqualsIgnoringAsciiCase(value, "True")) return true;
    if (EqualsIgnoringAsciiCase(value, "False")) return false;
    throw BoolConversionError(value);
}

// TextToBool reads "-1" back as true through the whole-number rule.
const char* BoolToText(bool value) { return value ? "-1" : "0"; }

}  // namespace config
