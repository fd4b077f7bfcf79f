// The service commands' outside calls (installer switches, net start / net stop through cmd.exe) and
// ending left-over server processes by executable name. Portable: effects go through the seams.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Seams.h"

namespace service {

inline constexpr std::string_view kServerExe = ".\\MorvantaServer.exe";  // relative to the current folder
inline constexpr std::string_view kServerImageName = "MorvantaServer.exe";
inline constexpr std::string_view kInstallParameters = " /install /silent";
inline constexpr std::string_view kUninstallParameters = " /uninstall /silent";
inline constexpr std::string_view kCmdExe = "cmd.exe";
inline constexpr std::string_view kNetStartParameters = "/C net start _MorvantaServices";
inline constexpr std::string_view kNetStopParameters = "/C net stop _MorvantaServices";

inline constexpr int kSwHide = 0;        // SW_HIDE
inline constexpr int kSwShowNormal = 1;  // SW_SHOWNORMAL

inline constexpr unsigned kStopPauseMs = 100;      // stop: between the stop request and ending processes
inline constexpr unsigned kStartWaitSleepMs = 10;  // start: the sleep of each turn of the wait
inline constexpr int kStartWaitTurns = 500;        // start: the most turns the wait lasts

// ShellExecute calls; `owner` is the main window's HWND (or null). Results are not examined.
void RunInstaller(platform::Shell& shell, void* owner);    // "open" .\MorvantaServer.exe " /install /silent"
void RunUninstaller(platform::Shell& shell, void* owner);  // "open" .\MorvantaServer.exe " /uninstall /silent"
void SendStartRequest(platform::Shell& shell, void* owner);  // cmd.exe /C net start ..., hidden
void SendStopRequest(platform::Shell& shell, void* owner);   // cmd.exe /C net stop ..., hidden

// The comparison key of an executable name: ASCII a-z -> A-Z, nothing else changes.
std::string ExeNameKey(std::string_view name);
// The text after the last path separator ('\\' or '/'); the whole name when there is none.
std::string_view FileNamePart(std::string_view path);

// Ends every process whose executable name (its file-name part first, else the whole name) has the
// key of `name`, with exit code 0. Returns the last termination call's result; 0 when none matched.
int KillProcessByExeName(platform::Processes& processes, std::string_view name);

}  // namespace service
