// The caption text, the Windows version text and the WebSocket-port rule.
#include "service/ServerInfo.h"

#include <cstdio>

namespace service {

namespace {

std::string WindowsName(const WindowsVersion& v) {
    // The major and minor numbers are combined into one number: 6.1 gives 601 and 10.0 gives 1000.
    // Server and workstation editions share these numbers, so the server flag chooses the table.
    const unsigned version = v.major * 100 + v.minor;
    if (v.server) {
        switch (version) {
        case 502: return "Server 2003";
        case 600: return "Server 2008";
        case 601: return "Server 2008 R2";
        case 602: return "Server 2012";
        case 603: return "Server 2012 R2";
        // Every server release since 2016 reports 10.0, so the build tells them apart. For
        // example, build 20348 gives "Server 2022" and build 14393 falls through to "Server 2016".
        case 1000:
            if (v.build >= 26100) return "Server 2025";
            if (v.build >= 20348) return "Server 2022";
            if (v.build >= 17763) return "Server 2019";
            return "Server 2016";
        default: break;
        }
    } else {
        switch (version) {
        case 500: return "2000";
        case 501:
        case 502: return "XP";
        case 600: return "Vista";
        case 601: return "7";
        case 602: return "8";
        case 603: return "8.1";
        case 1000: return v.build >= 22000 ? "11" : "10";
        default: break;
        }
    }
    // A version in neither table is named by its numbers; for example, 11.0 gives "11.0".
    return std::to_string(v.major) + "." + std::to_string(v.minor);
}

}  // namespace

std::string FormatDateTime(const LocalDateTime& t, std::string_view timeSeparator) {
    // %02d pads to two digits. A value outside 0..99 prints in full, and the 16-byte buffer holds
    // any int.
    auto twoDigits = [](int v) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%02d", v);
        return std::string(buffer);
    };
    char date[32];
    // Only the time uses the regional separator: the date always uses '-'. For example, the
    // separator "." and 7:05:09 give "07.05.09" for the time part.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d ", t.year, t.month, t.day);
    std::string text = date + twoDigits(t.hour);
    text += timeSeparator;
    text += twoDigits(t.minute);
    text += timeSeparator;
    text += twoDigits(t.second);
    return text;
}

std::string MainCaption(std::string_view fileVersion, const LocalDateTime& serverAge, std::string_view timeSeparator) {
    std::string caption(kCaptionPrefix);
    caption += fileVersion;
    caption += " (";
    caption += FormatDateTime(serverAge, timeSeparator);
    caption += ")";
    return caption;
}

std::string ComposeWindowsVersionText(const WindowsVersion& v) {
    // For example, 10.0.22631, a workstation, 64-bit, with no service pack, gives "Windows 11
    // 64bit (10.0.22631)". A service pack of 0 adds nothing.
    std::string text = "Windows " + WindowsName(v);
    if (v.is64Bit) text += " 64bit";
    if (v.servicePackMajor != 0) text += " SP" + std::to_string(v.servicePackMajor);
    text += " (" + std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build) + ")";
    return text;
}

bool WebSocketPortVisible(unsigned major, unsigned minor) {
    // For example, 6.1 is shown while 6.3 and 10.0 are hidden.
    if (major == 10) return false;
    if (major == 6 && minor >= 2 && minor <= 4) return false;
    return true;
}

}  // namespace service
