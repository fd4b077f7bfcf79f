// Conversions between UTF-8 and the system's ANSI code page (the one GetACP names): the encoding
// of configuration files written without a byte-order mark.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The ANSI code page of the process (936 on a Chinese Windows; 1252 for the native stand-in).
unsigned AnsiCodePage();

// ANSI bytes to UTF-8. Bytes that form no character of the code page are replaced the way the
// system's converter replaces them.
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to ANSI bytes. Characters the code page lacks become its default character ("?");
// invalid UTF-8 is read as U+FFFD first.
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace platform
