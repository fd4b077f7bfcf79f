// The configuration file on disk: loading it (or creating the default one), writing a text back,
// and one-entry access to any INI file (the plug-in parameter files). Files without a byte-order
// mark are read and written in the system's ANSI code page; files with one keep it (see
// ConfigDocument.h, which holds a file between saves). File names are UTF-8, relative ones resolved
// against the current folder.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace config {

inline constexpr char kConfigFileName[] = "MorvantaServer.ini";

inline constexpr char kServerConfig[] = "ServerConfig";
inline constexpr char kHTTPPort[] = "HTTPPort";
inline constexpr char kHTTPSPort[] = "HTTPSPort";
inline constexpr char kWebSocketPort[] = "WebSocketPort";
inline constexpr char kWebServicePort[] = "WebServicePort";
inline constexpr char kRecordLogs[] = "RecordLogs";
inline constexpr char kAutoStart[] = "AutoStart";
inline constexpr char kReportImageURL[] = "ReportImageURL";

// The text of a new configuration file: section ServerConfig with HTTPPort=80, HTTPSPort=443,
// WebSocketPort=8888, WebServicePort=8080, RecordLogs=True, AutoStart=True, CR LF lines, 118 bytes.
std::string DefaultServerConfigText();

// The file's content as UTF-8; empty when it is missing, cannot be read or is empty.
// A file of more than 3 bytes that begins with FF FE, FE FF or EF BB BF is UTF-16 LE, UTF-16 BE or
// UTF-8 (the mark is dropped). Any other file is taken as UTF-8 unchanged when `noBomIsUtf8` is
// on, else converted from the ANSI code page line by line (the tool always passes it off).
std::string ReadWholeTextFile(const std::string& fileName, bool noBomIsUtf8 = false);
// The same, but nullopt when the file exists and cannot be read (a missing file reads as empty), so
// that a writer never replaces a file whose content it could not see.
std::optional<std::string> TryReadWholeTextFile(const std::string& fileName, bool noBomIsUtf8 = false);

// The reason given when a file that exists could not be read and is therefore not written.
inline constexpr char kUnreadableFileError[] = "文件存在但未能读取，为免丢失其中的内容，未写入";

// Writes the bytes as the file's whole new content, atomically: on failure the old file stays byte
// for byte, the result is false and `error` (when given) receives the system's reason.
bool WriteWholeFile(std::string_view bytes, const std::string& fileName, bool flush = true,
                    std::string* error = nullptr);

// UTF-8 text in the ANSI code page (characters the code page lacks become "?"). The saves never use
// it: they refuse such a character instead (ConfigDocument).
std::string Utf8ToAnsiText(std::string_view utf8);

// A whole new file from a UTF-8 text: Utf8ToAnsiText, then WriteWholeFile with flushing.
// False (with the reason in `error`) when the file was not written.
bool WriteConfigText(std::string_view text, const std::string& fileName = kConfigFileName,
                     std::string* error = nullptr);

// The load at start-up: the file's text when the file exists; otherwise DefaultServerConfigText(),
// which is also written to the file (the write's outcome goes to `writeError` when given, empty on
// success; the text is returned either way). A file that exists but cannot be read gives the empty
// text and sets `unreadable` (when given): writing that text back would wipe the file.
std::string LoadConfigText(const std::string& fileName = kConfigFileName,
                           std::string* writeError = nullptr, bool* unreadable = nullptr);

// One entry of an INI file on disk, reading the file afresh each call (UTF-8 in and out).
// Reading (`write` off): the stored value, or `value` (the caller's default) when the file, the
// section, the entry or its value is missing. Writing: sets the entry to `value` in the file's
// own bytes and encoding (ConfigDocument::Save) and rewrites the whole file (creating a missing
// one); returns empty, and why nothing was written goes to `writeError` when given (left empty on
// success): the write's failure, a file that exists but cannot be read (kUnreadableFileError), or
// a value the file's encoding cannot hold (RefusalText).
std::string ReadWriteIniValue(const std::string& fileName, std::string_view section,
                              std::string_view key, std::string_view value, bool write,
                              std::string* writeError = nullptr);

}  // namespace config
