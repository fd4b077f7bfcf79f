// Whole-file reading and atomic replacement through the Win32 file API.
#include "platform/Files.h"

#include "platform/Text.h"
#include "platform/Handles.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace platform {
namespace {

std::string SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    std::string reason = Narrow(text);
    return (reason.empty() ? std::string() : reason + " ") + "(" + std::to_string(code) + ")";
}

bool Fail(std::string* error, DWORD code) {
    if (error) *error = SystemMessage(code);
    return false;
}

// The folder part of a path, "." when it has none.
std::wstring FolderOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        // "C:name" is relative to the drive's current folder.
        return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L".";
    }
    if (slash == 0) return path.substr(0, 1);
    if (slash == 2 && path[1] == L':') return path.substr(0, 3);
    return path.substr(0, slash);
}

bool WriteAll(HANDLE h, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    KernelHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) return std::nullopt;
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    return bytes;
}

bool WriteWholeFileAtomic(const std::string& path, std::string_view bytes, bool flush, std::string* error) {
    const std::wstring target = Widen(path);

    // Moving over the target would succeed under Wine even where Windows keeps the file, so the
    // two conditions that must refuse a write are checked first.
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return Fail(error, ERROR_ACCESS_DENIED);
        KernelHandle probe(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe) return Fail(error, GetLastError());
    }

    wchar_t tempName[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(FolderOf(target).c_str(), L"mvt", 0, tempName)) return Fail(error, GetLastError());
    {
        KernelHandle temp(CreateFileW(tempName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
        DWORD code = ERROR_SUCCESS;
        if (!temp) {
            code = GetLastError();
        } else if (!WriteAll(temp.Get(), bytes) || (flush && !FlushFileBuffers(temp.Get()))) {
            code = GetLastError();
        }
        if (code != ERROR_SUCCESS) {
            temp.Reset();
            DeleteFileW(tempName);
            return Fail(error, code);
        }
    }
    DWORD moveFlags = MOVEFILE_REPLACE_EXISTING | (flush ? MOVEFILE_WRITE_THROUGH : 0);
    if (!MoveFileExW(tempName, target.c_str(), moveFlags)) {
        DWORD code = GetLastError();
        DeleteFileW(tempName);
        return Fail(error, code);
    }
    return true;
}

}  // namespace platform
