// Paths of the build, temporary folders and file helpers for the Windows tests.
#include "support/Files.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <gtest/gtest.h>

#include "platform/Text.h"

namespace testing_support {

using platform::Narrow;
using platform::Widen;

// Slashes become backslashes first. A path that starts with exactly one backslash and has no drive
// then gets "Z:" in front, while a "\\server" path is left as it is. For example, "/a/b" becomes
// "\a\b" and then "Z:\a\b".
std::string WindowsPath(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    bool hasDrive = out.size() >= 2 && out[1] == ':';
    if (!hasDrive && !out.empty() && out[0] == '\\' && (out.size() < 2 || out[1] != '\\')) out = "Z:" + out;
    return out;
}

// Every trailing separator of `a` and every leading separator of `b` is dropped before one
// backslash is added. For example, "C:\x\" joined with "/y" gives "C:\x\y". An empty `a` gives
// "\y".
std::string JoinPath(std::string_view a, std::string_view b) {
    std::string out(a);
    while (!out.empty() && (out.back() == '\\' || out.back() == '/')) out.pop_back();
    while (!b.empty() && (b.front() == '\\' || b.front() == '/')) b.remove_prefix(1);
    out += '\\';
    out.append(b);
    return out;
}

std::string BinaryDir() { return WindowsPath(MORVANTA_BINARY_DIR); }
std::string FixturesDir() { return JoinPath(BinaryDir(), "fixtures"); }
std::string ToolExe() { return JoinPath(BinaryDir(), "MorvantaServicesControl.exe"); }
std::string TestDataDir() { return WindowsPath(MORVANTA_TEST_DATA); }

// Only the last level is created. CreateDirectoryW failing because the folder already exists is
// ignored.
std::string ScreenshotDir() {
    std::string dir = JoinPath(BinaryDir(), "screenshots");
    CreateDirectoryW(Widen(dir).c_str(), nullptr);
    return dir;
}

// A missing path gives false here and in DirectoryExists; a folder is never counted as a file.
bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
    DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Parents are created first, and recursion stops at a backslash at index 2 or less, so a drive
// root is never created. For "C:\a\b", the backslash at 4 leads to "C:\a", whose backslash at 2
// stops the recursion. Then "C:\a" and "C:\a\b" are created. Failures are not checked; the later
// CreateFileW reports them.
void CreateFolders(const std::string& folder) {
    if (folder.empty() || DirectoryExists(folder)) return;
    size_t slash = folder.find_last_of('\\');
    if (slash != std::string::npos && slash > 2) CreateFolders(folder.substr(0, slash));
    CreateDirectoryW(Widen(folder).c_str(), nullptr);
}

}  // namespace

// CREATE_ALWAYS truncates an existing file. The result is true only when WriteFile succeeds and
// wrote every byte.
bool WriteFileBytes(const std::string& path, std::string_view bytes) {
    size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos) CreateFolders(path.substr(0, slash));
    HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}

// The text is split on LF and one trailing CR is removed from each line. Empty lines in the middle
// are kept, but a final line break adds no empty line. For example, "a\r\n\r\nb\n" gives "a", "",
// "b".
std::vector<std::string> ReadLines(const std::string& path) {
    std::string text = ReadFileBytes(path);
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

namespace {

// Read-only is cleared first so that deleting can succeed. A folder's contents are removed depth
// first, skipping "." and "..", before the folder itself. Errors are ignored; RemoveTree checks
// what is left.
void RemoveOnce(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
        return;
    }
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name != L"." && name != L"..") RemoveOnce(path + L"\\" + name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

}  // namespace

// There are up to 50 passes 100 ms apart, about 5 s in all. A path that never existed gives true
// at once.
bool RemoveTree(const std::string& path) {
    std::wstring wide = Widen(path);
    for (int attempt = 0; attempt < 50; ++attempt) {
        RemoveOnce(wide);
        if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
        Sleep(100);
    }
    return false;
}

namespace {

// Characters Windows forbids in names become '_', so a '/' in a parameterized test's name gives
// '_'.
std::string SafeName(std::string name) {
    for (char& c : name) {
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = '_';
    }
    return name;
}

// The counter gives distinct names to several folders made in the same process and test.
std::atomic<int> gFolderCounter{0};

}  // namespace

// The name is "<suite>.<test>-<pid>-<counter><hint>", for example "Suite.Case-1234-0中文". The test
// part is left out outside a test. Leftovers at that path are removed before creating it, and a
// failed creation throws with the error code.
TempFolder::TempFolder(std::string_view hint) {
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    std::string root = JoinPath(Narrow(std::wstring_view(temp, n)), "morvanta-tests");
    CreateDirectoryW(Widen(root).c_str(), nullptr);
    std::string name;
    if (auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name = std::string(info->test_suite_name()) + "." + info->name() + "-";
    }
    name += std::to_string(GetCurrentProcessId()) + "-" + std::to_string(gFolderCounter++);
    name += std::string(hint);
    path_ = JoinPath(root, SafeName(name));
    RemoveTree(path_);
    if (!CreateDirectoryW(Widen(path_).c_str(), nullptr)) {
        throw std::runtime_error("cannot create " + path_ + ", error " + std::to_string(GetLastError()));
    }
}

// RemoveTree's result is ignored here, so a folder still locked after the retries stays behind.
TempFolder::~TempFolder() {
    if (!keep_) RemoveTree(path_);
}

}  // namespace testing_support
