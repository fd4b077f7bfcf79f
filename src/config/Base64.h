// Base64 with the standard alphabet and "=" padding, as the connection passwords are stored.
#pragma once
#include <string>
#include <string_view>

namespace config {

std::string Base64Encode(std::string_view bytes);

// Strict: a length that is not a multiple of 4, a character outside the alphabet, or padding
// anywhere but in the last one or two places makes the text invalid, and the result is empty
// (as it is for the empty text). `valid`, when given, tells the two apart.
std::string Base64Decode(std::string_view text, bool* valid = nullptr);

}  // namespace config
