// Scratch folders and raw file access for the portable core tests.
#include "Scratch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace coretest {
namespace {

// The UTF-8 bytes go through u8string so that non-ASCII paths are not reinterpreted in the narrow
// locale encoding.
fs::path FromUtf8(std::string_view s) { return fs::path(std::u8string(s.begin(), s.end())); }

std::string ToUtf8(const fs::path& p) {
    std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// The data root comes from MORVANTA_TEST_DATA. On Windows, an absolute Unix path gets "Z:"
// prefixed and its slashes turned into backslashes.
std::string TestDataRoot() {
    std::string root = MORVANTA_TEST_DATA;
#ifdef _WIN32
    if (!root.empty() && root[0] == '/') root = "Z:" + root;
    for (char& c : root) {
        if (c == '/') c = '\\';
    }
#endif
    return root;
}

}  // namespace

// A missing file fails the test through EXPECT but still returns an empty string.
std::string DataFile(std::string_view relativePath) {
    fs::path p = FromUtf8(TestDataRoot()) / FromUtf8(relativePath);
    std::ifstream in(p, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing test data " << ToUtf8(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(FromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ASSERT in a void helper returns from this helper only, not from the test that called it.
void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(FromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// A random number plus a process-wide counter keep folder names distinct across runs and within
// one run.
ScratchFolder::ScratchFolder() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    fs::path p = fs::temp_directory_path() /
                 ("morvanta-core-" + std::to_string(random()) + "-" + std::to_string(counter++));
    fs::create_directories(p);
    path_ = ToUtf8(p);
}

// The error_code overloads keep the destructor from throwing when a permission change or the
// removal fails.
ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    fs::path p = FromUtf8(path_);
    // Read-only files left by a test would stop the removal on Windows.
    for (auto& entry : fs::recursive_directory_iterator(p, ec)) {
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    fs::remove_all(p, ec);
}

std::string ScratchFolder::File(std::string_view name) const { return ToUtf8(FromUtf8(path_) / FromUtf8(name)); }

}  // namespace coretest
