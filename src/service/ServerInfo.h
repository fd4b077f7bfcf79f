// What the main window shows about the server and the system: the caption rule's text, the Windows
// version text and the WebSocket-port visibility rule. Portable: the Win32 readers are in Win32Services.h.
#pragma once
#include <string>
#include <string_view>

namespace service {

// A broken-down local date-time. The default is the zero date-time, 1899-12-30 00:00:00.
struct LocalDateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

inline constexpr std::string_view kCaptionPrefix = "Orvanta Services Controler 服务版本：V";

// "yyyy-mm-dd hh:mm:ss", with the regional time separator in place of each ":".
std::string FormatDateTime(const LocalDateTime& t, std::string_view timeSeparator);
// The window caption: prefix + version + " (" + date-time + ")".
std::string MainCaption(std::string_view fileVersion, const LocalDateTime& serverAge, std::string_view timeSeparator);

// The version the system reports to this process (GetVersionExW; the manifest decides 8.1 and later).
struct WindowsVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
    unsigned servicePackMajor = 0;
    bool server = false;  // not a workstation product
    bool is64Bit = false;
};
// "Windows " + name [+ " 64bit"] [+ " SP" n] + " (major.minor.build)"; unknown versions are named by
// their numbers.
std::string ComposeWindowsVersionText(const WindowsVersion& v);

// lbl3 and edtWebsocketPort are hidden for 6.2, 6.3, 6.4 and any 10.x; shown for every other version.
bool WebSocketPortVisible(unsigned major, unsigned minor);

}  // namespace service
