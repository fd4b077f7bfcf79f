// The Win32 side of the service layer: the version-resource readers, the Windows version, the
// plug-in files and the tool's folder. Declared without <windows.h>; implemented in the *Win32.cpp
// files of this folder (Windows only). The production seams are in platform/Win32Seams.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/ServerInfo.h"

namespace service {

// "%d.%d.%d.%d" of the fixed file version; "0.0.0.0" when the file has none or cannot be read.
std::string GetFileVersionString(const std::string& path);
// The file's last-write time in local time; nullopt when it cannot be read.
std::optional<LocalDateTime> FileLastWriteLocal(const std::string& path);
// The time separator of the user's regional settings (LOCALE_STIME); ":" when the system gives none.
std::string TimeSeparator();

// What GetVersionExW reports to this process, and the text composed from it.
WindowsVersion QueryWindowsVersion();
std::string WindowsVersionText();

// The executable's folder with its trailing backslash.
std::string ToolFolder();
// Full paths of the "*.dll" files directly in `folder` (which ends in a separator), in the order of
// the folder search; directories, hidden and system files left out.
std::vector<std::string> ListDllFiles(const std::string& folder);
// The Comments value of the file's version resource (first translation listed) as ANSI code-page
// bytes; empty without a resource, a translation or the value.
std::string ReadVersionComments(const std::string& path);
// The plug-in description of a file: ReadVersionComments through PluginDescription with the ANSI
// code page of the process.
std::string ReadPluginDescription(const std::string& path);

}  // namespace service
