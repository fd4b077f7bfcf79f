// Native stand-in for the file layer: POSIX read, a temporary file, fsync and rename (links kept).
#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Stores the C library's text for the code followed by the number, e.g. EACCES gives "<message>
// (13)", and returns false so callers can return it directly.
bool Fail(std::string* error, int code) {
    if (error) *error = std::string(std::strerror(code)) + " (" + std::to_string(code) + ")";
    return false;
}

// Owns one descriptor, where a negative value means none. Close marks it -1, so the destructor
// never closes it twice, and returns close's result so callers can see a late write error.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Close() {
        int rc = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};


// write may take fewer bytes than asked, so it loops until all are done and retries when a signal
// interrupts. On failure errno is left for the caller.
bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Appends to `bytes` rather than replacing them and returns true only at end of file.
bool ReadAll(int fd, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

std::string CurrentFolder() {
    // With a null buffer getcwd allocates the string itself; the result is empty when it fails.
    char* folder = ::getcwd(nullptr, 0);
    std::string result = folder ? folder : "";
    std::free(folder);
    return result;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool CopyFileReplacing(const std::string& from, const std::string& to) {
    std::string bytes;
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.Valid() || !ReadAll(in.Get(), bytes)) return false;
    // The whole source is already in memory. 0644 applies only when the target is new; an existing
    // target is truncated and keeps its mode.
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    return out.Valid() && WriteAll(out.Get(), bytes) && out.Close() == 0;
}

bool CreateFolderTree(const std::string& path) {
    // Creates every prefix that ends before a '/', then the whole path once `at` is npos. "a/b/c"
    // gives "a", "a/b", "a/b/c". Starting at index 1 skips the empty prefix of an absolute path.
    // mkdir errors are ignored; the final stat decides.
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        ::mkdir(path.substr(0, at).c_str(), 0755);
        if (at == std::string::npos) break;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

bool WriteWholeFileAtomic(const std::string& path, std::string_view bytes, bool flush, std::string* error) {
    struct stat st {};
    std::string target = path;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        // As on Windows: a file without write permission is read-only, whoever runs the tool.
        if (S_ISDIR(st.st_mode) || (st.st_mode & 0222) == 0) return Fail(error, EACCES);
        // The file a symbolic link names is what gets the content; the link stays.
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) return Fail(error, errno);
        target = resolved;
        std::free(resolved);
    }
    // The temporary file lies in the target's folder so that rename stays on one file system.
    // "/x/cfg.ini" gives "/x/.mvtXXXXXX"; a bare name gives one in the current folder.
    size_t slash = target.rfind('/');
    std::string pattern = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".mvtXXXXXX";
    Fd fd(::mkstemp(pattern.data()));
    if (!fd.Valid()) return Fail(error, errno);
    auto abandon = [&](int code) {
        fd.Close();
        ::unlink(pattern.c_str());
        return Fail(error, code);
    };
    if (!WriteAll(fd.Get(), bytes)) return abandon(errno);
    // A hard-linked file is overwritten in place, so the copy beside it must reach the disk first,
    // whatever `flush` says.
    if ((flush || (exists && st.st_nlink > 1)) && ::fsync(fd.Get()) != 0) return abandon(errno);
    if (exists && st.st_nlink > 1) {
        // Several names: rewritten where it is, the old content restored on failure.
        fd.Close();
        std::string old;
        Fd file(::open(target.c_str(), O_RDWR | O_CLOEXEC));
        if (!file.Valid() || !ReadAll(file.Get(), old)) {
            // errno is saved before unlink can change it.
            int code = errno;
            ::unlink(pattern.c_str());
            return Fail(error, code);
        }
        auto overwrite = [&](std::string_view content) {
            return ::ftruncate(file.Get(), 0) == 0 && ::lseek(file.Get(), 0, SEEK_SET) == 0 &&
                   WriteAll(file.Get(), content) && (!flush || ::fsync(file.Get()) == 0);
        };
        if (!overwrite(bytes)) {
            int code = errno;
            // When the old content cannot be put back, the temporary file keeps the new content.
            if (overwrite(old)) ::unlink(pattern.c_str());
            return Fail(error, code);
        }
        ::unlink(pattern.c_str());
        return true;
    }
    ::fchmod(fd.Get(), exists ? (st.st_mode & 07777) : 0644);
    if (fd.Close() != 0) return abandon(errno);
    // rename replaces the resolved path in one step, so a symbolic link stays a link.
    if (::rename(pattern.c_str(), target.c_str()) != 0) {
        int code = errno;
        ::unlink(pattern.c_str());
        return Fail(error, code);
    }
    return true;
}

}  // namespace platform
