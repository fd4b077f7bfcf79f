// Conversions between UTF-8 and the system's ANSI code page (the one GetACP names): the encoding
// of configuration files written without a byte-order mark.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The ANSI code page of the process (936 on a Chinese Windows, which the native stand-in emulates).
unsigned AnsiCodePage();

// True when the byte opens a double-byte character of the ANSI code page; such a byte and the one
// after it form one character, so the second byte (which may be an ASCII letter, "[" or "]") is
// never a character of its own.
bool IsAnsiLeadByte(unsigned char byte);

// ANSI bytes to UTF-8. Bytes that form no character of the code page are replaced the way the
// system's converter replaces them.
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to ANSI bytes. Characters the code page lacks become its default character ("?");
// invalid UTF-8 is read as U+FFFD first.
std::string Utf8ToAnsi(std::string_view utf8);

// UTF-8 to ANSI bytes without any replacement: nullopt when a character has no form of its own in
// the code page (neither a default character nor a "best fit" look-alike); `missing` then receives
// the first such character. Invalid UTF-8 counts as U+FFFD, which no ANSI code page holds.
std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8, char32_t* missing = nullptr);

}  // namespace platform
