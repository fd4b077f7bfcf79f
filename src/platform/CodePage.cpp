// UTF-8 <-> the system's ANSI code page through the system's converters.
#include "platform/CodePage.h"

#include "platform/Text.h"

#include <windows.h>

namespace platform {

unsigned AnsiCodePage() { return GetACP(); }

// True when the byte opens a two-byte character in the ANSI code page, so code walking ANSI text
// must keep the next byte with it.
bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByteEx(CP_ACP, byte) != FALSE; }

std::string AnsiToUtf8(std::string_view ansi) {
    if (ansi.empty()) return {};
    const int size = static_cast<int>(ansi.size());
    // The first call passes no buffer and only asks for the UTF-16 length; the second fills a
    // string of exactly that length.
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), n);
    return Narrow(wide);
}

// Goes through UTF-16, and text that widens to nothing or fails to convert gives an empty string.
std::string Utf8ToAnsi(std::string_view utf8) {
    std::wstring wide = Widen(utf8);
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

namespace {

// One character (one or two UTF-16 units) in the ANSI code page; nullopt when it has no exact form.
// The converter's own flag catches the default character; converting back catches a best fit.
std::optional<std::string> ExactCharacter(std::wstring_view units) {
    const int size = static_cast<int>(units.size());
    char buffer[16];
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units.data(), size, buffer, sizeof buffer, nullptr,
                                &usedDefault);
    if (n <= 0 || usedDefault) return std::nullopt;
    wchar_t back[8];
    int m = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, buffer, n, back, 8);
    // A best-fit byte converts back to a different unit, so a character that only maps to a
    // lookalike is refused here.
    if (m != size || std::wstring_view(back, static_cast<size_t>(m)) != units) return std::nullopt;
    return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

// Stops at the first character without an exact ANSI form and returns nullopt, never a partial
// string.
std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8, char32_t* missing) {
    const std::wstring wide = Widen(utf8);
    std::string out;
    out.reserve(wide.size() * 2);
    for (size_t i = 0; i < wide.size();) {
        // ASCII units are copied straight over as single bytes, with no call to the converter.
        if (wide[i] < 0x80) {
            out += static_cast<char>(wide[i++]);
            continue;
        }
        // A high surrogate followed by a low one is one character and is converted as a pair.
        const bool pair = wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() &&
                          wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
        const size_t len = pair ? 2 : 1;
        auto bytes = ExactCharacter(std::wstring_view(wide).substr(i, len));
        if (!bytes) {
            // For example, the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (missing) {
                *missing = pair ? 0x10000 + ((static_cast<char32_t>(wide[i]) - 0xD800) << 10) +
                                      (static_cast<char32_t>(wide[i + 1]) - 0xDC00)
                                : static_cast<char32_t>(wide[i]);
            }
            return std::nullopt;
        }
        out += *bytes;
        i += len;
    }
    return out;
}

}  // namespace platform
