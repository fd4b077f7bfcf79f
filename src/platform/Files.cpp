// Whole-file reading and atomic whole-file writing through the Win32 file API.
#include "platform/Files.h"

#include "platform/Text.h"
#include "platform/Handles.h"

#include <windows.h>
#include <aclapi.h>

#include <algorithm>
#include <memory>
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


// What a replacement must carry over from the file it replaces (ReplaceFileW does so on Windows,
// but not under Wine, so it is done here for both).
struct TargetState {
    std::wstring finalPath;
    DWORD attributes = 0;
    std::unique_ptr<void, decltype(&LocalFree)> security{nullptr, &LocalFree};
    PACL dacl = nullptr;  // inside `security`
};

// "\\?\C:\x" -> "C:\x", "\\?\UNC\srv\x" -> "\\srv\x".
std::wstring WithoutLongPrefix(std::wstring path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + path.substr(7);
    if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

bool ReadTargetState(HANDLE target, const BY_HANDLE_FILE_INFORMATION& info, TargetState& state, std::string* error) {
    DWORD n = GetFinalPathNameByHandleW(target, nullptr, 0, FILE_NAME_NORMALIZED);
    if (n == 0) return Fail(error, GetLastError());
    std::wstring finalPath(n, L'\0');
    n = GetFinalPathNameByHandleW(target, finalPath.data(), n, FILE_NAME_NORMALIZED);
    if (n == 0 || n >= finalPath.size()) return Fail(error, GetLastError());
    finalPath.resize(n);
    state.finalPath = WithoutLongPrefix(finalPath);
    state.attributes = info.dwFileAttributes;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(target, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &state.dacl, nullptr,
                        &descriptor) == ERROR_SUCCESS) {
        state.security.reset(descriptor);
    } else {
        state.dacl = nullptr;  // a file system without access lists: nothing to keep
    }
    return true;
}

// The new content goes to a temporary file beside the target, which then takes the target's place
// (ReplaceFileW, or a move when there is no target yet): the target holds either its old content or
// the new one, never a part.
bool WriteThroughTemporary(const std::wstring& target, const TargetState* state, std::string_view bytes, bool flush,
                           std::string* error) {
    wchar_t tempName[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(FolderOf(target).c_str(), L"mvt", 0, tempName)) return Fail(error, GetLastError());
    auto abandon = [&](DWORD code) {
        SetFileAttributesW(tempName, FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(tempName);
        return Fail(error, code);
    };
    {
        KernelHandle temp(CreateFileW(tempName, GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!temp) return abandon(GetLastError());
        if (!WriteAll(temp.Get(), bytes) || (flush && !FlushFileBuffers(temp.Get()))) return abandon(GetLastError());
        if (state && state->dacl) {
            // The target's own access rights, not the folder's inherited ones; kept protected when
            // the target's were.
            SECURITY_DESCRIPTOR_CONTROL control = 0;
            DWORD revision = 0;
            GetSecurityDescriptorControl(state->security.get(), &control, &revision);
            SECURITY_INFORMATION which = DACL_SECURITY_INFORMATION |
                                         ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                        : UNPROTECTED_DACL_SECURITY_INFORMATION);
            DWORD code = SetSecurityInfo(temp.Get(), SE_FILE_OBJECT, which, nullptr, nullptr, state->dacl, nullptr);
            if (code != ERROR_SUCCESS) return abandon(code);
        }
    }
    if (!state) {
        if (!MoveFileExW(tempName, target.c_str(), MOVEFILE_REPLACE_EXISTING | (flush ? MOVEFILE_WRITE_THROUGH : 0)))
            return abandon(GetLastError());
        return true;
    }
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    DWORD kept = state->attributes & kKept;
    if (kept && !SetFileAttributesW(tempName, kept)) return abandon(GetLastError());
    if (!ReplaceFileW(target.c_str(), tempName, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return abandon(GetLastError());
    return true;
}

// A file with several names: replacing it would cut it off from its other names, so it is
// rewritten where it is. The new content is first written and flushed beside it (so the space is
// there and a copy survives a crash), then written over the file's own bytes; on any failure the
// old content is written back.
bool RewriteInPlace(HANDLE target, const std::wstring& name, std::string_view bytes, bool flush, std::string* error) {
    std::string old;
    {
        char buffer[65536];
        for (;;) {
            DWORD read = 0;
            if (!ReadFile(target, buffer, sizeof buffer, &read, nullptr)) return Fail(error, GetLastError());
            if (read == 0) break;
            old.append(buffer, read);
        }
    }
    wchar_t tempName[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(FolderOf(name).c_str(), L"mvt", 0, tempName)) return Fail(error, GetLastError());
    auto dropTemp = [&] { DeleteFileW(tempName); };
    {
        KernelHandle temp(CreateFileW(tempName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
        DWORD code = ERROR_SUCCESS;
        if (!temp || !WriteAll(temp.Get(), bytes) || !FlushFileBuffers(temp.Get())) code = GetLastError();
        if (code != ERROR_SUCCESS) {
            temp.Reset();
            dropTemp();
            return Fail(error, code);
        }
    }
    auto overwrite = [&](std::string_view content) {
        LARGE_INTEGER zero{};
        return SetFilePointerEx(target, zero, nullptr, FILE_BEGIN) && WriteAll(target, content) &&
               SetEndOfFile(target) && (!flush || FlushFileBuffers(target));
    };
    if (!overwrite(bytes)) {
        DWORD code = GetLastError();
        if (overwrite(old)) dropTemp();  // else the new content stays beside the file
        return Fail(error, code);
    }
    dropTemp();
    return true;
}
}  // namespace

std::string CurrentFolder() {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(n, L'\0');
    n = GetCurrentDirectoryW(n, folder.data());
    folder.resize(n);
    if (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    return Narrow(folder);
}

bool RemoveFile(const std::string& path) { return DeleteFileW(Widen(path).c_str()) != FALSE; }

bool CopyFileReplacing(const std::string& from, const std::string& to) {
    return CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE) != FALSE;
}

namespace {
bool IsFolder(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

bool CreateFolderTree(const std::string& path) {
    std::wstring wide = Widen(path);
    while (!wide.empty() && (wide.back() == L'\\' || wide.back() == L'/')) wide.pop_back();
    if (wide.empty()) return false;
    if (IsFolder(wide)) return true;
    // Each level from the top down; a level that exists already, or is a drive or a server, just fails.
    for (size_t i = 1; i < wide.size(); ++i)
        if ((wide[i] == L'\\' || wide[i] == L'/') && wide[i - 1] != L'\\' && wide[i - 1] != L'/')
            CreateDirectoryW(wide.substr(0, i).c_str(), nullptr);
    CreateDirectoryW(wide.c_str(), nullptr);
    return IsFolder(wide);
}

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
    const std::wstring name = Widen(path);

    // Moving over the target would succeed under Wine even where Windows keeps the file, so the
    // two conditions that must refuse a write are checked first.
    DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return WriteThroughTemporary(name, nullptr, bytes, flush, error);
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return Fail(error, ERROR_ACCESS_DENIED);

    // Opening follows a symbolic link: what is replaced is the file the name resolves to.
    KernelHandle target(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | READ_CONTROL, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target) return Fail(error, GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(target.Get(), &info)) return Fail(error, GetLastError());
    if (info.nNumberOfLinks > 1) return RewriteInPlace(target.Get(), name, bytes, flush, error);

    TargetState state;
    if (!ReadTargetState(target.Get(), info, state, error)) return false;
    target.Reset();  // replacing needs the file closed
    return WriteThroughTemporary(state.finalPath, &state, bytes, flush, error);
}

}  // namespace platform
