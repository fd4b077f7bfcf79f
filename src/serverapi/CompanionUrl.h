// The companion server's addresses: the URL rule and the request paths, and the split of an http URL
// that the HTTP client connects with.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace serverapi {

inline constexpr char kCompanionUrlPrefix[] = "http://127.0.0.1:";

inline constexpr char kTestPagePath[] = "/morvanta/test/";
inline constexpr char kConfigReloadPath[] = "/morvanta/getserverconfigfromini/";
inline constexpr char kPluginLoadPath[] = "/morvanta/xservice/xms?adll=";
inline constexpr char kPluginLoadSuffix[] = "&ainf=";
inline constexpr char kOrmPluginLoadPath[] = "/morvanta/xservice/xmsorm?adll=";
inline constexpr char kOrmPluginLoadSuffix[] = "&aconnno=6";
inline constexpr char kPluginUnloadPath[] = "/morvanta/xservice/xmsunload?adll=";
inline constexpr char kOrmPluginUnloadPath[] = "/morvanta/xservice/xmsormunload?adll=";
inline constexpr char kLogFlushPath[] = "/morvanta/xservice/xlis/FlushLogsToFile";
inline constexpr char kRunTimeInfoPath[] = "/morvanta/xservice/ServerRunTimeInfo";

// "http://127.0.0.1:" + portText without surrounding blanks + path (an empty port text leaves the
// colon without a number, which means port 80).
std::string CompanionUrl(std::string_view portText, std::string_view path);

enum class PluginCommand { Load, Unload };
// Every byte except the unreserved URL characters (A-Z a-z 0-9 - . _ ~) as %XX.
std::string EscapeQueryValue(std::string_view bytes);

// The load or unload request for a plug-in DLL name (UTF-8); the name keeps its letter case and is
// not trimmed; its bytes in the ANSI code page are escaped, so that the server decodes exactly them
// from `adll` (also '&', '#', '%', '+', '=', '?' and blanks).
std::string PluginCommandUrl(std::string_view portText, std::string_view dllName, PluginCommand command,
                             bool orm);

struct HttpUrlParts {
    bool secure = false;
    std::string host;
    uint16_t port = 0;
    std::string pathAndQuery;  // "/" when the URL has no path
};

// Splits "http[s]://host[:port][/path]". The scheme is matched case-insensitively; an empty port
// (a colon and nothing else) is the scheme's default, 80 or 443. Nothing when the scheme is not
// http(s), the host is empty, or the port is not 1..65535 in decimal digits.
std::optional<HttpUrlParts> SplitHttpUrl(std::string_view url);

}  // namespace serverapi
