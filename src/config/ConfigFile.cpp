// The configuration file on disk: load, default file, write-back and one-entry access.
#include "config/ConfigFile.h"

#include "config/ConfigDocument.h"
#include "config/IniText.h"
#include "config/TextRules.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace config {

// Each call scans the text built so far. The first finds no section and appends "[ServerConfig]"
// CR LF "HTTPPort=80" CR LF; each later one finds that section running to the end of the text and
// appends its entry after it, so the keys stay in call order.
std::string DefaultServerConfigText() {
    std::string text;
    IniTextSetValue(text, kServerConfig, kHTTPPort, "80");
    IniTextSetValue(text, kServerConfig, kHTTPSPort, "443");
    IniTextSetValue(text, kServerConfig, kWebSocketPort, "8888");
    IniTextSetValue(text, kServerConfig, kWebServicePort, "8080");
    IniTextSetValue(text, kServerConfig, kRecordLogs, "True");
    IniTextSetValue(text, kServerConfig, kAutoStart, "True");
    return text;
}

std::string ReadWholeTextFile(const std::string& fileName, bool noBomIsUtf8) {
    return TryReadWholeTextFile(fileName, noBomIsUtf8).value_or(std::string());
}

// A failed read is told apart by whether the file exists: a missing file gives the empty text, one
// that exists but cannot be read gives nullopt.
std::optional<std::string> TryReadWholeTextFile(const std::string& fileName, bool noBomIsUtf8) {
    auto bytes = platform::ReadWholeFile(fileName);
    if (!bytes) {
        if (platform::FileExists(fileName)) return std::nullopt;
        return std::string();
    }
    // With the flag on, a file without a mark is returned byte for byte; every other case goes
    // through DecodeText, which drops the mark or converts from the ANSI code page.
    if (noBomIsUtf8 && DetectEncoding(*bytes) == FileEncoding::Ansi) return *bytes;
    return DecodeText(*bytes);
}

bool WriteWholeFile(std::string_view bytes, const std::string& fileName, bool flush, std::string* error) {
    return platform::WriteWholeFileAtomic(fileName, bytes, flush, error);
}

std::string Utf8ToAnsiText(std::string_view utf8) { return platform::Utf8ToAnsi(utf8); }

bool WriteConfigText(std::string_view text, const std::string& fileName, std::string* error) {
    return WriteWholeFile(Utf8ToAnsiText(text), fileName, true, error);
}

std::string LoadConfigText(const std::string& fileName, std::string* writeError, bool* unreadable) {
    ConfigDocument document(fileName);
    document.LoadOrCreateDefault(writeError);
    if (unreadable) *unreadable = document.Unreadable();
    return document.Text();
}

std::string ReadWriteIniValue(const std::string& fileName, std::string_view section, std::string_view key,
                              std::string_view value, bool write, std::string* writeError) {
    // Cleared first so that a successful write, or any read, leaves it empty.
    if (writeError) writeError->clear();
    ConfigDocument document(fileName);
    // The result is ignored: an unreadable file leaves Text() empty, so a read returns the
    // caller's default, and Save reports Unreadable instead of writing.
    document.Read();
    if (write) {
        auto result = document.Save({IniChange::Set(std::string(section), std::string(key), std::string(value))});
        if (!result.ok() && writeError) {
            *writeError = result.status == ConfigDocument::SaveResult::Status::Refused
                              ? RefusalText(result.refusal, fileName)
                              : result.error;
        }
        return {};
    }
    std::string found = IniTextFindValue(document.Text(), section, key);
    // An entry present with an empty value also reads as the default: "Port=" with `value` "80"
    // gives "80".
    return found.empty() ? std::string(value) : found;
}

}  // namespace config
