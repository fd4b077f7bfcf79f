// Whole-file reading and atomic whole-file writing. Paths are UTF-8; a relative path is resolved
// against the process's current folder.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The process's current folder, without a trailing separator (except a drive's root).
std::string CurrentFolder();

// True when the path names an existing file (a folder is no file).
bool FileExists(const std::string& path);

// The file's bytes, read while reading and writing stay open to other processes. nullopt when the
// file is missing or cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the content of the file the path resolves to with `bytes`, atomically: the bytes go to a
// temporary file beside that file, flushed to disk when `flush` is on, which then takes its place.
// A symbolic link stays a link (its target gets the content); the file keeps its attributes and
// access rights. A file with several hard links is rewritten in place instead, after the new
// content has been written and flushed beside it, and gets its old content back on any failure.
// Afterwards the file holds either its old content or the new one, never a part.
// Fails, leaving the old file byte for byte, when the target is read-only, when another process
// holds it open (any access), or when any step fails. On failure returns false and, when `error`
// is given, stores the system's reason as "<message> (<code>)".
bool WriteWholeFileAtomic(const std::string& path, std::string_view bytes, bool flush,
                          std::string* error = nullptr);

// Deletes a file; false when it is missing or cannot be deleted.
bool RemoveFile(const std::string& path);

// Copies a file over any existing copy; false on failure.
bool CopyFileReplacing(const std::string& from, const std::string& to);

// Creates the folder and any missing parent; true when it exists afterwards.
bool CreateFolderTree(const std::string& path);

}  // namespace platform
