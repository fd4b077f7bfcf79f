// The companion server's URL rule and the split of http URLs.
#include "serverapi/CompanionUrl.h"

#include <cctype>

#include "platform/CodePage.h"

namespace serverapi {

namespace {

// Only space and tab count as blanks; other control characters stay in the port text.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Takes an unsigned char, so bytes 0x80 and above fail every range test and get escaped.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string CompanionUrl(std::string_view portText, std::string_view path) {
    // The server reads its port with surrounding blanks ignored; a blank in the URL would make
    // every request fail.
    while (!portText.empty() && IsBlank(portText.front())) portText.remove_prefix(1);
    while (!portText.empty() && IsBlank(portText.back())) portText.remove_suffix(1);
    std::string url(kCompanionUrlPrefix);
    url.append(portText);
    url.append(path);
    return url;
}

// Each byte is escaped on its own, in upper-case hex: a space (0x20) becomes "%20" and byte 0xC4
// becomes "%C4". A multibyte character therefore becomes several escapes.
std::string EscapeQueryValue(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // c >> 4 picks the high nibble and c & 15 the low one, each indexing the 16 hex
            // digits.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string PluginCommandUrl(std::string_view portText, std::string_view dllName, PluginCommand command,
                             bool orm) {
    // The server decodes the value into the name's bytes in the ANSI code page, as it names its files.
    const std::string name = EscapeQueryValue(platform::Utf8ToAnsi(dllName));
    std::string path;
    // Load adds a suffix after the name and unload does not; orm picks the ORM paths for both.
    if (command == PluginCommand::Load) {
        path = orm ? kOrmPluginLoadPath : kPluginLoadPath;
        path.append(name);
        path.append(orm ? kOrmPluginLoadSuffix : kPluginLoadSuffix);
    } else {
        path = orm ? kOrmPluginUnloadPath : kPluginUnloadPath;
        path.append(name);
    }
    return CompanionUrl(portText, path);
}

namespace {

// Only the text is folded, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<HttpUrlParts> SplitHttpUrl(std::string_view url) {
    HttpUrlParts parts;
    if (StartsWithNoCase(url, "https://")) {
        parts.secure = true;
        url.remove_prefix(8);
    } else if (StartsWithNoCase(url, "http://")) {
        url.remove_prefix(7);
    } else {
        return std::nullopt;
    }
    size_t authorityEnd = url.find('/');
    std::string_view authority = url.substr(0, authorityEnd);
    parts.pathAndQuery = authorityEnd == std::string_view::npos ? "/" : std::string(url.substr(authorityEnd));

    // The last colon separates the port. Without a colon, substr(0, npos) keeps the whole
    // authority as the host.
    size_t colon = authority.rfind(':');
    std::string_view host = authority.substr(0, colon);
    if (host.empty()) return std::nullopt;
    parts.host = std::string(host);
    parts.port = parts.secure ? 443 : 80;
    if (colon != std::string_view::npos) {
        std::string_view portText = authority.substr(colon + 1);
        if (!portText.empty()) {
            // Allowing at most five digits keeps value at or below 99999, so the sum cannot
            // overflow before the range check.
            if (portText.size() > 5) return std::nullopt;
            unsigned value = 0;
            for (char c : portText) {
                if (c < '0' || c > '9') return std::nullopt;
                value = value * 10 + static_cast<unsigned>(c - '0');
            }
            // For example, "0" and "70000" are rejected, while "65535" is accepted.
            if (value == 0 || value > 65535) return std::nullopt;
            parts.port = static_cast<uint16_t>(value);
        }
    }
    return parts;
}

}  // namespace serverapi
