// Properties that every find, set and delete on an INI text must keep, checked on one input.
// Shared by the core tests and the fuzz target; no test framework inside.
#pragma once
#include <string>
#include <string_view>

namespace coretest {

// Runs the three operations on `text` and returns a description of the first broken property,
// empty when all hold:
//  - a set changes at most one line of the text (plus the lines it adds), and a find of the same
//    section and key then returns the value (line breaks removed); setting it again changes nothing;
//  - finds of other sections are unchanged by the set;
//  - a delete removes one contiguous run of bytes, or changes nothing and says so.
std::string CheckIniOperations(std::string_view text, std::string_view section, std::string_view key,
                               std::string_view value);

// The fuzz input layout: section, key and value each end at a NUL byte; the rest is the text.
std::string CheckIniOperationsOnInput(std::string_view input);

}  // namespace coretest
