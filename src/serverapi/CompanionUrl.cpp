// The companion server's URL rule and the split of http URLs.
#include "serverapi/CompanionUrl.h"

#include <cctype>

namespace serverapi {

std::string CompanionUrl(std::string_view portText, std::string_view path) {
    std::string url(kCompanionUrlPrefix);
    url.append(portText);
    url.append(path);
    return url;
}

std::string PluginCommandUrl(std::string_view portText, std::string_view dllName, PluginCommand command,
                             bool orm) {
    std::string path;
    if (command == PluginCommand::Load) {
        path = orm ? kOrmPluginLoadPath : kPluginLoadPath;
        path.append(dllName);
        path.append(orm ? kOrmPluginLoadSuffix : kPluginLoadSuffix);
    } else {
        path = orm ? kOrmPluginUnloadPath : kPluginUnloadPath;
        path.append(dllName);
    }
    return CompanionUrl(portText, path);
}

namespace {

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

    size_t colon = authority.rfind(':');
    std::string_view host = authority.substr(0, colon);
    if (host.empty()) return std::nullopt;
    parts.host = std::string(host);
    parts.port = parts.secure ? 443 : 80;
    if (colon != std::string_view::npos) {
        std::string_view portText = authority.substr(colon + 1);
        if (!portText.empty()) {
            if (portText.size() > 5) return std::nullopt;
            unsigned value = 0;
            for (char c : portText) {
                if (c < '0' || c > '9') return std::nullopt;
                value = value * 10 + static_cast<unsigned>(c - '0');
            }
            if (value == 0 || value > 65535) return std::nullopt;
            parts.port = static_cast<uint16_t>(value);
        }
    }
    return parts;
}

}  // namespace serverapi
