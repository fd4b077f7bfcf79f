// The configuration file on disk: load, default file, write-back and one-entry access.
#include "config/ConfigFile.h"

#include "config/IniText.h"
#include "config/TextRules.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace config {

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

std::optional<std::string> TryReadWholeTextFile(const std::string& fileName, bool noBomIsUtf8) {
    auto bytes = platform::ReadWholeFile(fileName);
    if (!bytes) {
        if (platform::FileExists(fileName)) return std::nullopt;
        return std::string();
    }
    if (bytes->empty()) return std::string();
    const std::string& b = *bytes;
    if (b.size() > 3) {
        if (b[0] == '\xFF' && b[1] == '\xFE') return Utf16LeToUtf8(std::string_view(b).substr(2));
        if (b[0] == '\xEF' && b[1] == '\xBB' && b[2] == '\xBF') return b.substr(3);
    }
    if (noBomIsUtf8) return b;
    return platform::AnsiToUtf8(b);
}

bool WriteWholeFile(std::string_view bytes, const std::string& fileName, bool flush, std::string* error) {
    return platform::WriteWholeFileAtomic(fileName, bytes, flush, error);
}

std::string Utf8ToAnsiText(std::string_view utf8) { return platform::Utf8ToAnsi(utf8); }

bool WriteConfigText(std::string_view text, const std::string& fileName, std::string* error) {
    return WriteWholeFile(Utf8ToAnsiText(text), fileName, true, error);
}

std::string LoadConfigText(const std::string& fileName, std::string* writeError, bool* unreadable) {
    if (writeError) writeError->clear();
    if (unreadable) *unreadable = false;
    if (platform::FileExists(fileName)) {
        std::optional<std::string> text = TryReadWholeTextFile(fileName, false);
        if (!text && unreadable) *unreadable = true;
        return text.value_or(std::string());
    }
    std::string text = DefaultServerConfigText();
    std::string error;
    if (!WriteWholeFile(text, fileName, true, &error) && writeError) *writeError = error;
    return text;
}

std::string ReadWriteIniValue(const std::string& fileName, std::string_view section, std::string_view key,
                              std::string_view value, bool write, std::string* writeError) {
    if (writeError) writeError->clear();
    std::optional<std::string> read = TryReadWholeTextFile(fileName, false);
    if (write && !read) {
        if (writeError) *writeError = kUnreadableFileError;
        return {};
    }
    std::string text = read.value_or(std::string());
    if (write) {
        IniTextSetValue(text, section, key, value);
        std::string error;
        if (!WriteConfigText(text, fileName, &error) && writeError) *writeError = error;
        return {};
    }
    std::string found = IniTextFindValue(text, section, key);
    return found.empty() ? std::string(value) : found;
}

}  // namespace config
