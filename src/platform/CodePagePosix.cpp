// Native stand-in for the ANSI code page: code page 936 (GBK), as a Chinese Windows and the test
// prefix have it, through the C library's converter one character at a time.
#include "platform/CodePage.h"

#include "platform/Utf8.h"

#include <iconv.h>

#include <cstdint>
#include <stdexcept>

namespace platform {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv: ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The whole input as one conversion; nullopt when any of it does not convert.
    std::optional<std::string> Convert(std::string_view in) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0) return std::nullopt;
        return std::string(buffer, sizeof buffer - dstLeft);
    }

private:
    iconv_t cd_;
};

Converter& ToGbk() {
    thread_local Converter c("CP936", "UTF-32LE");
    return c;
}
Converter& FromGbk() {
    thread_local Converter c("UTF-32LE", "CP936");
    return c;
}

bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// The code points of valid UTF-8 (the caller repairs it first).
template <typename F>
void ForEachCodePoint(std::string_view valid, F f) {
    const auto* s = reinterpret_cast<const unsigned char*>(valid.data());
    for (size_t i = 0; i < valid.size();) {
        char32_t cp = s[i];
        size_t len = 1;
        if (cp >= 0xF0) {
            cp &= 0x07;
            len = 4;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            len = 3;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            len = 2;
        }
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        i += len;
        if (!f(cp)) return;
    }
}

std::optional<std::string> EncodeOne(char32_t cp) {
    if (cp < 0x80) return std::string(1, static_cast<char>(cp));
    const char unit[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                          static_cast<char>((cp >> 16) & 0xFF), static_cast<char>(cp >> 24)};
    return ToGbk().Convert(std::string_view(unit, 4));
}

}  // namespace

unsigned AnsiCodePage() { return 936; }

bool IsAnsiLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size() * 2);
    const auto* s = reinterpret_cast<const unsigned char*>(ansi.data());
    for (size_t i = 0; i < ansi.size();) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else if (b == 0x80) {
            AppendUtf8(out, 0x20AC);
            ++i;
        } else if (IsAnsiLeadByte(b) && i + 1 < ansi.size()) {
            // As the system's table-driven converter does, a lead byte takes the next byte with it
            // whatever it is: a CR or "=" after a lone lead byte is swallowed into one default character.
            auto unit = IsTrailByte(s[i + 1]) ? FromGbk().Convert(ansi.substr(i, 2)) : std::nullopt;
            if (unit && unit->size() == 4) {
                const auto* u = reinterpret_cast<const unsigned char*>(unit->data());
                AppendUtf8(out, static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (u[3] << 24)));
            } else {
                out += '?';
            }
            i += 2;
        } else {
            out += '?';  // a lead byte at the end or 0xFF: the converter's default character
            ++i;
        }
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    ForEachCodePoint(SanitizeUtf8(utf8), [&](char32_t cp) {
        auto bytes = EncodeOne(cp);
        out += bytes ? *bytes : std::string("?");
        return true;
    });
    return out;
}

std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8, char32_t* missing) {
    std::string out;
    bool ok = true;
    ForEachCodePoint(SanitizeUtf8(utf8), [&](char32_t cp) {
        auto bytes = EncodeOne(cp);
        if (!bytes) {
            if (missing) *missing = cp;
            ok = false;
            return false;
        }
        out += *bytes;
        return true;
    });
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace platform
