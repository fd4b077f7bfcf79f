// Version resources, file dates, the regional time separator, the Windows version, the tool's folder and the plug-in files of a
// folder, read through Win32.
#include <windows.h>
#include <winver.h>

#include <cstdio>
#include <cwchar>

#include "platform/CodePage.h"
#include "platform/Text.h"
#include "service/Plugins.h"
#include "service/Win32Services.h"
#include "platform/Handles.h"

namespace service {

namespace {

// The whole version-information block of a file; empty when it has none or cannot be read.
std::vector<BYTE> ReadVersionBlock(const std::wstring& path) {
    DWORD ignored = 0;
    // The second argument is a handle the API sets to zero and does not use.
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    // A size of 0 means the file has no version resource or could not be read.
    if (size == 0) return {};
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return {};
    return block;
}

// Only ASCII A-Z is folded to lower case. For example, "A.DLL" matches, while "x.dllold" and names
// shorter than four characters do not.
bool EndsWithDll(std::wstring_view name) {
    if (name.size() < 4) return false;
    std::wstring_view ext = name.substr(name.size() - 4);
    const wchar_t* dll = L".dll";
    for (size_t i = 0; i < 4; ++i) {
        wchar_t c = ext[i];
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != dll[i]) return false;
    }
    return true;
}

}  // namespace

std::string GetFileVersionString(const std::string& path) {
    const std::vector<BYTE> block = ReadVersionBlock(platform::Widen(path));
    if (block.empty()) return "0.0.0.0";
    void* data = nullptr;
    UINT length = 0;
    // The length check rejects a root block too short to hold a VS_FIXEDFILEINFO.
    if (!VerQueryValueW(block.data(), L"\\", &data, &length) || data == nullptr || length < sizeof(VS_FIXEDFILEINFO))
        return "0.0.0.0";
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(data);
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned(HIWORD(info->dwFileVersionMS)),
                  unsigned(LOWORD(info->dwFileVersionMS)), unsigned(HIWORD(info->dwFileVersionLS)),
                  unsigned(LOWORD(info->dwFileVersionLS)));
    return text;
}

std::optional<LocalDateTime> FileLastWriteLocal(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(platform::Widen(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&data.ftLastWriteTime, &utc)) return std::nullopt;
    // A null time zone means the currently active one. A failure at any of the three steps gives
    // nullopt.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return std::nullopt;
    return LocalDateTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

std::string TimeSeparator() {
    wchar_t separator[8] = {};
    // The return value counts the terminating zero, so 1 means an empty separator and 0 means
    // failure. Both fall back to ":".
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, 8) <= 1) return ":";
    return platform::Narrow(separator);
}

WindowsVersion QueryWindowsVersion() {
    WindowsVersion v;
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // When the call fails, the version fields keep WindowsVersion's defaults while the
    // architecture below is still filled in.
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) {
        v.major = info.dwMajorVersion;
        v.minor = info.dwMinorVersion;
        v.build = info.dwBuildNumber;
        v.servicePackMajor = info.wServicePackMajor;
        // Any product type other than workstation (domain controller or server) counts as a
        // server.
        v.server = info.wProductType != VER_NT_WORKSTATION;
    }
    SYSTEM_INFO system{};
    // The native call reports the machine's own architecture even to a 32-bit process running
    // under WOW64.
    GetNativeSystemInfo(&system);
    v.is64Bit = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64 ||
                system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
    return v;
}

std::string WindowsVersionText() {
    return ComposeWindowsVersionText(QueryWindowsVersion());
}

std::string ToolFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A path that does not fit comes back truncated, with the length equal to the buffer size.
        // The loop then doubles the buffer (260, 520, ...) until the length is smaller than the
        // buffer.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t sep = path.find_last_of(L'\\');
    // Keeping sep + 1 characters retains the trailing backslash, for example "C:\Tool\". With no
    // backslash or a failed call, the result is empty.
    return platform::Narrow(sep == std::wstring::npos ? std::wstring() : path.substr(0, sep + 1));
}

std::vector<std::string> ListDllFiles(const std::string& folder) {
    std::vector<std::string> files;
    WIN32_FIND_DATAW found{};
    // The pattern is appended straight to `folder`, which is why the folder must end in a
    // separator. No match gives an empty list.
    platform::FindHandle search(FindFirstFileW(platform::Widen(folder + "*.dll").c_str(), &found));
    if (!search) return files;
    constexpr DWORD kSkipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        // The mask also matches through 8.3 short names (e.g. "x.dllold"); keep only names ending in .dll.
        if ((found.dwFileAttributes & kSkipped) == 0 && EndsWithDll(found.cFileName))
            files.push_back(folder + platform::Narrow(found.cFileName));
    } while (FindNextFileW(search.Get(), &found));
    return files;
}

std::string ReadVersionComments(const std::string& path) {
    const std::vector<BYTE> block = ReadVersionBlock(platform::Widen(path));
    if (block.empty()) return {};
    void* data = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &data, &length) || data == nullptr ||
        length < 2 * sizeof(WORD))
        return {};
    const auto* translation = static_cast<const WORD*>(data);
    wchar_t key[64];
    // The first translation's language and code-page words form eight hex digits, for example
    // 0x0409 and 0x04B0 give "040904b0".
    std::swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\Comments", unsigned(translation[0]),
                  unsigned(translation[1]));
    data = nullptr;
    length = 0;
    if (!VerQueryValueW(block.data(), key, &data, &length) || data == nullptr) return {};
    const auto* text = static_cast<const wchar_t*>(data);
    // The reader hands the value over in the ANSI code page, which the description rule counts in.
    return platform::Utf8ToAnsi(platform::Narrow(std::wstring_view(text, wcsnlen(text, length))));
}

std::string ReadPluginDescription(const std::string& path) {
    // PluginDescription gets the ANSI bytes together with the converter back to UTF-8.
    return PluginDescription(ReadVersionComments(path), platform::AnsiToUtf8);
}

}  // namespace service
