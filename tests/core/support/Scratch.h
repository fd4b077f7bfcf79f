// Helpers of the portable core tests: a scratch folder per test, raw file bytes, the test data.
// Paths are UTF-8; under Windows the data folder's Unix path is mapped to Wine's Z: drive.
#pragma once
#include <string>
#include <string_view>

namespace coretest {

// The bytes of a file under tests/data (e.g. "config/x.ini"); fails the test when it is missing.
std::string DataFile(std::string_view relativePath);

// The file's bytes, empty when it cannot be read. The one reader of the tests (the Windows tests'
// support re-exports it).
std::string ReadFileBytes(const std::string& path);
// Replaces the file's bytes directly (not through the code under test).
void WriteBytes(const std::string& path, std::string_view bytes);

// A fresh empty folder under the system's temporary folder, removed with its content at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const;

private:
    std::string path_;
};

}  // namespace coretest
