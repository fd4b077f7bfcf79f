// The HTTP GET to the companion server over the Windows HTTP client (WinHTTP).
#pragma once
#include <memory>

#include "platform/Seams.h"

namespace serverapi {

// One WinHTTP session per request; time-outs 60000 ms to connect, 30000 ms to send and to receive;
// certificate errors ignored. The URL (UTF-8) is converted to the system's ANSI code page and back,
// so characters that code page lacks become '?'; it is not percent-encoded by us. Returns the body
// bytes for any status, empty on any failure; never throws.
class WinHttpClient : public platform::HttpClient {
public:
    std::string Get(const std::string& url) override;
};

std::unique_ptr<platform::HttpClient> MakeWinHttpClient();

}  // namespace serverapi
