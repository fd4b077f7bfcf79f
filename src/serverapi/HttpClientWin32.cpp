// The HTTP GET to the companion server over WinHTTP.
#include "serverapi/HttpClient.h"

#include <windows.h>
#include <winhttp.h>

#include <type_traits>

#include "platform/LateBinding.h"
#include "platform/Text.h"
#include "serverapi/CompanionUrl.h"

namespace serverapi {

namespace {

// WinHTTP, bound at the first request: a start makes none, and the library brings the network stack.
struct WinHttp {
    decltype(WinHttpOpen)* open = nullptr;
    decltype(WinHttpSetTimeouts)* setTimeouts = nullptr;
    decltype(WinHttpConnect)* connect = nullptr;
    decltype(WinHttpOpenRequest)* openRequest = nullptr;
    decltype(WinHttpSetOption)* setOption = nullptr;
    decltype(WinHttpSendRequest)* sendRequest = nullptr;
    decltype(WinHttpReceiveResponse)* receiveResponse = nullptr;
    decltype(WinHttpQueryDataAvailable)* queryDataAvailable = nullptr;
    decltype(WinHttpReadData)* readData = nullptr;
    decltype(WinHttpCloseHandle)* closeHandle = nullptr;

    bool Complete() const {
        return open && setTimeouts && connect && openRequest && setOption && sendRequest && receiveResponse &&
               queryDataAvailable && readData && closeHandle;
    }
};

// Null when the library or one of its functions is missing: every request then fails.
const WinHttp* Api() {
    static const WinHttp api = [] {
        WinHttp a;
        auto bind = [](auto*& function, const char* name) {
            using F = std::remove_pointer_t<std::remove_reference_t<decltype(function)>>;
            function = platform::LateFunction<F>(L"winhttp.dll", name);
        };
        bind(a.open, "WinHttpOpen");
        bind(a.setTimeouts, "WinHttpSetTimeouts");
        bind(a.connect, "WinHttpConnect");
        bind(a.openRequest, "WinHttpOpenRequest");
        bind(a.setOption, "WinHttpSetOption");
        bind(a.sendRequest, "WinHttpSendRequest");
        bind(a.receiveResponse, "WinHttpReceiveResponse");
        bind(a.queryDataAvailable, "WinHttpQueryDataAvailable");
        bind(a.readData, "WinHttpReadData");
        bind(a.closeHandle, "WinHttpCloseHandle");
        return a;
    }();
    return api.Complete() ? &api : nullptr;
}

class InternetHandle {
public:
    InternetHandle(const WinHttp& api, HINTERNET h) : api_(api), handle_(h) {}
    ~InternetHandle() {
        if (handle_) api_.closeHandle(handle_);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    HINTERNET get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    const WinHttp& api_;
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
    const WinHttp* api = Api();
    if (!api) return {};

    // No agent: the tool sends no header of its own.
    InternetHandle session(*api, api->open(nullptr,
                                       WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return {};
    if (!api->setTimeouts(session.get(), 0, timeouts.connectMs, timeouts.sendMs, timeouts.receiveMs)) return {};

    InternetHandle connection(*api, api->connect(session.get(), platform::Widen(parts->host).c_str(), parts->port, 0));
    if (!connection) return {};

    // WinHTTP's own escaping leaves '%' alone (Windows and Wine alike), so the escapes of the
    // plug-in names reach the server as they are.
    DWORD flags = WINHTTP_FLAG_REFRESH | (parts->secure ? WINHTTP_FLAG_SECURE : 0);
    InternetHandle request(*api, api->openRequest(connection.get(), L"GET", platform::Widen(parts->pathAndQuery).c_str(),
                                              nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (!request) return {};
    if (parts->secure) {
        DWORD ignore = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                       SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
        api->setOption(request.get(), WINHTTP_OPTION_SECURITY_FLAGS, &ignore, sizeof(ignore));
    }

    // The receive time-out above does not end a request to a server that accepts and never answers
    // (seen under Wine); this one does, with the same limit.
    DWORD responseTimeout = static_cast<DWORD>(timeouts.receiveMs);
    if (!api->setOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout,
                          sizeof(responseTimeout)))
        return {};

    if (!api->sendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) return {};
    if (!api->receiveResponse(request.get(), nullptr)) return {};

    std::string body;
    for (;;) {
        DWORD available = 0;
        if (!api->queryDataAvailable(request.get(), &available)) return {};
        if (available == 0) break;
        size_t offset = body.size();
        body.resize(offset + available);
        DWORD read = 0;
        if (!api->readData(request.get(), body.data() + offset, available, &read)) return {};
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
