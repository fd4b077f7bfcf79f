// The rules of plug-in files: which DLL is a plug-in, which is an ORM plug-in, and the description
// taken from the Comments value of its version resource. Portable.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace service {

// Decodes bytes of the system's ANSI code page to UTF-8.
using AnsiDecoder = std::function<std::string(std::string_view ansi)>;

// A file name (without folder) is a plug-in when its first character is "_".
bool IsPluginFileName(std::string_view fileName);
// The lower-cased name contains "_orm_" (letters of any case count).
bool IsOrmPlugin(std::string_view fileName);

// The description's bytes: bytes <= 32 (a trailing zero byte among them) stripped at both ends, then
// at most the first 255 bytes. Still in the ANSI code page.
std::string DescriptionBytes(std::string_view comments);
// The description shown in the grid: DescriptionBytes decoded from the ANSI code page.
std::string PluginDescription(std::string_view comments, const AnsiDecoder& decode);

}  // namespace service
