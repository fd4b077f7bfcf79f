// The service commands' outside calls (installer switches, net start / net stop through cmd.exe) and
// ending left-over processes of this service's server. Portable: effects go through the seams.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Seams.h"

namespace service {

inline constexpr std::string_view kServerExe = ".\\MorvantaServer.exe";  // relative to the current folder
inline constexpr std::string_view kServerImageName = "MorvantaServer.exe";
inline constexpr std::string_view kInstallParameters = " /install /silent";
inline constexpr std::string_view kUninstallParameters = " /uninstall /silent";
inline constexpr std::string_view kCmdExe = "cmd.exe";
inline constexpr std::string_view kNetStartParameters = "/C net start _MorvantaServices";
inline constexpr std::string_view kNetStopParameters = "/C net stop _MorvantaServices";
inline constexpr std::string_view kServiceNameOfServer = "_MorvantaServices";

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

// The comparison key of a full path: ASCII a-z -> A-Z and '/' -> '\\', as Windows compares paths
// without regard to letter case.
std::string PathKey(std::string_view path);

// The executable in a command line the service manager records: the text between the first pair of
// quotes when it begins with one; otherwise up to and including the first ".exe" that ends the text
// or is followed by a blank (an unquoted path may hold blanks), else up to the first blank.
std::string ServiceExecutablePath(std::string_view binaryPath);

// The full paths whose processes are this service's server: the executable the service manager
// records for _MorvantaServices (when it is installed) and MorvantaServer.exe in `currentFolder`,
// where the install command runs it from.
std::vector<std::string> ServerExecutablePaths(platform::ServiceManager& serviceManager,
                                               std::string_view currentFolder);

// Ends every process whose executable name (its file-name part first, else the whole name) has the
// key of `name` and whose full image path is one of `serverPaths` (letter case aside), with exit
// code 0; a process of that name elsewhere, or whose path cannot be read, is left running. Returns
// the last termination call's result; 0 when none matched.
int KillProcessByExeName(platform::Processes& processes, std::string_view name,
                         const std::vector<std::string>& serverPaths);

// What the stop command and the error-marker watchdog end: the processes of this service's server
// (KillProcessByExeName of "MorvantaServer.exe" with ServerExecutablePaths).
int KillServerProcesses(platform::Processes& processes, platform::ServiceManager& serviceManager,
                        std::string_view currentFolder);

}  // namespace service
