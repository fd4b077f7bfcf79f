// Small text rules of the configuration pages: UTF-8 repair, trimming, the key of a parameter row,
// the whole-number rule of connection numbers and the text-to-Boolean conversion of the switches.
// All text is UTF-8; nothing here touches the system.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Utf8.h"

namespace config {

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD (one per maximal invalid part,
// as the system's UTF-8 decoder does). Valid text comes back unchanged.
using platform::SanitizeUtf8;

// UTF-16 little-endian code units (as raw bytes) to UTF-8; an unpaired surrogate becomes U+FFFD
// and an odd last byte is dropped.
std::string Utf16LeToUtf8(std::string_view bytes);

// The text without its leading and trailing bytes of code 0 to 32.
std::string Trim(std::string_view text);

// The key of a parameter row: the text before the first "【", untrimmed; empty when the text has
// no "【" or begins with it.
std::string ParameterKey(std::string_view cellText);

// The number rule of a connection number: any leading blanks (code 32 only), at most one "+" or
// "-", then decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X", nothing after,
// and a value (sign applied) within the signed 32-bit range.
bool IsWholeNumber(std::string_view text);

// The error of the text-to-Boolean conversion; what() is the text of the error box:
// "'<value>' is not a valid boolean value."
class BoolConversionError : public std::runtime_error {
public:
    explicit BoolConversionError(std::string_view value);
};

// A stored switch value as a Boolean: a number is false when zero and true otherwise, whether it
// is whole (IsWholeNumber) or decimal with a fraction or an exponent ("1.5", "-.5", "1e3", "0.0E-2",
// after any leading blanks); "True" and "False" in any letter case. Anything else, the empty text included, throws
// BoolConversionError.
bool TextToBool(std::string_view value);

// How the options save stores a switch: "-1" checked, "0" unchecked.
const char* BoolToText(bool value);

}  // namespace config
