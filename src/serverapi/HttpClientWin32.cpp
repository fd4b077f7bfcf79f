// The HTTP GET to the companion server over WinHTTP.
#include "serverapi/HttpClient.h"

#include <windows.h>
#include <winhttp.h>

#include "platform/Text.h"
#include "serverapi/CompanionUrl.h"

namespace serverapi {

namespace {

class InternetHandle {
public:
    explicit InternetHandle(HINTERNET h) : handle_(h) {}
    ~InternetHandle() {
        if (handle_) WinHttpCloseHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HINTERNET handle_;
};

// The server expects the URL in the ANSI code page: what that code page cannot hold is lost ('?')
// before the URL reaches WinHTTP, exactly as an 8-bit URL would be.
std::wstring ThroughAnsiCodePage(const std::wstring& text) {
    if (text.empty()) return {};
    int length = static_cast<int>(text.size());
    int ansiLength = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (ansiLength <= 0) return {};
    std::string ansi(static_cast<size_t>(ansiLength), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, ansi.data(), ansiLength, nullptr, nullptr);
    int wideLength = MultiByteToWideChar(CP_ACP, 0, ansi.data(), ansiLength, nullptr, 0);
    if (wideLength <= 0) return {};
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), ansiLength, wide.data(), wideLength);
    return wide;
}

std::string Fetch(const std::string& url, const HttpTimeouts& timeouts) {
    std::wstring wideUrl = ThroughAnsiCodePage(platform::Widen(url));
    auto parts = SplitHttpUrl(platform::Narrow(wideUrl));
    if (!parts) return {};

    // No agent: the tool sends no header of its own.
    InternetHandle session(WinHttpOpen(nullptr,
                                       WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return {};
    if (!WinHttpSetTimeouts(session.get(), 0, timeouts.connectMs, timeouts.sendMs, timeouts.receiveMs)) return {};

    InternetHandle connection(WinHttpConnect(session.get(), platform::Widen(parts->host).c_str(), parts->port, 0));
    if (!connection) return {};

    // WinHTTP's own escaping leaves '%' alone (Windows and Wine alike), so the escapes of the
    // plug-in names reach the server as they are.
    DWORD flags = WINHTTP_FLAG_REFRESH | (parts->secure ? WINHTTP_FLAG_SECURE : 0);
    InternetHandle request(WinHttpOpenRequest(connection.get(), L"GET", platform::Widen(parts->pathAndQuery).c_str(),
                                              nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (!request) return {};
    if (parts->secure) {
        DWORD ignore = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                       SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
        WinHttpSetOption(request.get(), WINHTTP_OPTION_SECURITY_FLAGS, &ignore, sizeof(ignore));
    }

    // The receive time-out above does not end a request to a server that accepts and never answers
    // (seen under Wine); this one does, with the same limit.
    DWORD responseTimeout = static_cast<DWORD>(timeouts.receiveMs);
    if (!WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                          sizeof(responseTimeout)))
        return {};

    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) return {};
    if (!WinHttpReceiveResponse(request.get(), nullptr)) return {};

    std::string body;
    for (;;) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request.get(), &available)) return {};
        if (available == 0) break;
        size_t offset = body.size();
        body.resize(offset + available);
        DWORD read = 0;
        if (!WinHttpReadData(request.get(), body.data() + offset, available, &read)) return {};
        body.resize(offset + read);
        if (read == 0) break;
    }
    return body;
}

}  // namespace

std::string WinHttpClient::Get(const std::string& url) {
    try {
        return Fetch(url, timeouts_);
    } catch (...) {
        return {};
    }
}

std::unique_ptr<HttpClient> MakeWinHttpClient() { return std::make_unique<WinHttpClient>(); }

}  // namespace serverapi
