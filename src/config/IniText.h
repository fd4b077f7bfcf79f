// Operations on an INI text held in memory (UTF-8). They never parse the text into a table: each
// scans it from the start and splices it, so that every byte they do not touch stays as it was.
//  - A line ends at LF (with or without a CR before it) or at the end of the text.
//  - A section header is a line whose first character is "[" followed at once by the name and "]";
//    a section's lines run up to the next line whose first character is "[", or to the end.
//  - An entry is a line of the section that, after leading spaces (not tabs), begins with the key
//    followed at once by "="; its value is the rest of the line up to CR, LF or the end, untrimmed.
//  - Names compare equal when they differ only in the case of A-Z; only the first matching header
//    and, in it, the first matching entry count.
// The text is UTF-8, or the raw bytes of a double-byte ANSI code page when `leadByte` is given: a
// lead byte and the byte after it are then one character, compared exactly, so that a second byte
// that happens to be an ASCII letter is never taken for a letter of another case.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace config {

// Tells the lead bytes of a double-byte code page; null for UTF-8 text.
using LeadBytePredicate = bool (*)(unsigned char);

// True when the names are equal but for the case of the letters A to Z.
bool SameName(std::string_view a, std::string_view b, LeadBytePredicate leadByte = nullptr);

// The entry's value; empty when the section, the entry or its value is missing.
std::string IniTextFindValue(std::string_view text, std::string_view section, std::string_view key,
                             LeadBytePredicate leadByte = nullptr);

// The entry's value, or nullopt when the section or the entry is missing (an empty value is "").
std::optional<std::string> IniTextFindEntry(std::string_view text, std::string_view section, std::string_view key,
                                            LeadBytePredicate leadByte = nullptr);

// Replaces the value of the key's first entry in place (the key keeps its letter case in the text),
// or inserts "key=value" CR LF just before the line that ends the section, or appends
// "[section]" CR LF "key=value" CR LF at the end of the text. Every written line ends with CR LF;
// appended text starts on a line of its own even when the last line has no line break. CR and LF
// in the section name, the key or the value are removed, so they cannot break the text's lines.
void IniTextSetValue(std::string& text, std::string_view section, std::string_view key,
                     std::string_view value, LeadBytePredicate leadByte = nullptr);

// Removes the section's lines up to the next line beginning with "[" (or the end of the text),
// and its header line too when `withHeader` is on (this tool always passes it on).
// True when the text changed; false, and the text unchanged, when the section is missing.
bool IniTextDeleteSection(std::string& text, std::string_view section, bool withHeader = true,
                          LeadBytePredicate leadByte = nullptr);

}  // namespace config
