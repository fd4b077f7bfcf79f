// The HTTP GET to the companion server: its interface, and its implementation over WinHTTP.
#pragma once
#include <memory>
#include <string>

namespace serverapi {

// An HTTP GET to the companion server: the body's bytes for any status, empty on any failure.
// Never throws. Tests replace it with a fake.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::string Get(const std::string& url) = 0;
};

// One WinHTTP session per request; time-outs 60000 ms to connect, 30000 ms to send and to receive
// (the receive limit also bounds the wait for a response that never begins); certificate errors
// ignored. The URL (UTF-8) is converted to the system's ANSI code page and back, so characters that
// code page lacks become '?'; it is not percent-encoded by us, and WinHTTP leaves '%' as it is. Returns the body bytes for
// any status, empty on any failure; never throws.
struct HttpTimeouts {
    int connectMs = 60000;
    int sendMs = 30000;
    int receiveMs = 30000;  // also the wait for the response to begin
};

class WinHttpClient : public HttpClient {
public:
    WinHttpClient() = default;
    explicit WinHttpClient(const HttpTimeouts& timeouts) : timeouts_(timeouts) {}
    std::string Get(const std::string& url) override;

private:
    HttpTimeouts timeouts_;
};

std::unique_ptr<HttpClient> MakeWinHttpClient();

}  // namespace serverapi
