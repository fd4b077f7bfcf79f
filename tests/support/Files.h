// Paths of the build and its fixtures, per-test temporary folders and small file helpers.
// Paths are UTF-8 Windows paths (backslashes, a drive letter); the build's Unix paths are mapped
// to Wine's Z: drive.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/support/Scratch.h"

namespace testing_support {

// "Z:\work\...\win" for the build folder given at compile time (MORVANTA_BINARY_DIR).
std::string BinaryDir();
// The folder where every fixture lands: MorvantaServer.exe, LogViewer.exe, the plug-in DLLs.
std::string FixturesDir();
// The built tool, BinaryDir()\MorvantaServicesControl.exe.
std::string ToolExe();
// tests\data of the source tree (MORVANTA_TEST_DATA).
std::string TestDataDir();
// Where screenshots of tests go: BinaryDir()\screenshots (created on demand).
std::string ScreenshotDir();

// "/a/b" -> "Z:\a\b"; a path that already has a drive letter comes back with backslashes.
std::string WindowsPath(std::string_view path);
// a + "\" + b, with exactly one separator.
std::string JoinPath(std::string_view a, std::string_view b);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// The whole file's bytes; empty when it cannot be read.
using coretest::ReadFileBytes;
// Replaces the file with the bytes (creating folders on the way); false on failure.
bool WriteFileBytes(const std::string& path, std::string_view bytes);
// The file's lines without their line breaks (CR LF or LF); empty when missing.
std::vector<std::string> ReadLines(const std::string& path);
// Removes a file or a whole folder tree; true when nothing is left. Retries a while, since Wine
// releases files of a process that has just ended with a small delay.
bool RemoveTree(const std::string& path);

// A fresh, empty folder under the system's temporary folder, removed with everything in it when the
// object goes. `hint` becomes part of the name (e.g. Chinese characters, blanks); the name also
// holds the current test's name when one runs. Path() has no trailing backslash.
class TempFolder {
public:
    explicit TempFolder(std::string_view hint = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return JoinPath(path_, name); }
    // Keep the folder after the test (for looking at it by hand).
    void Keep() { keep_ = true; }

private:
    std::string path_;
    bool keep_ = false;
};

}  // namespace testing_support
