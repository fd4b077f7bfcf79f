// The configuration document: encodings, the lossless splice of a save's changes, and the merge.
#include "config/ConfigDocument.h"

#include "config/ConfigFile.h"
#include "config/IniText.h"
#include "config/TextRules.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Utf8.h"

#include <cstdio>

namespace config {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeMark[] = "\xFF\xFE";
constexpr char kUtf16BeMark[] = "\xFE\xFF";

std::string_view Mark(FileEncoding encoding) {
    switch (encoding) {
    case FileEncoding::Utf8: return kUtf8Mark;
    case FileEncoding::Utf16Le: return kUtf16LeMark;
    case FileEncoding::Utf16Be: return kUtf16BeMark;
    case FileEncoding::Ansi: break;
    }
    return {};
}

// UTF-16 code units to UTF-8; a lone surrogate gets the 3-byte form (WTF-8) so it can go back.
std::string Utf16ToWtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    const size_t units = bytes.size() / 2;
    auto unit = [&](size_t k) {
        const auto a = static_cast<unsigned char>(bytes[2 * k]), b = static_cast<unsigned char>(bytes[2 * k + 1]);
        return bigEndian ? static_cast<char32_t>((a << 8) | b) : static_cast<char32_t>((b << 8) | a);
    };
    for (size_t k = 0; k < units; ++k) {
        const char32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
            const char32_t low = unit(k + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                platform::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        platform::AppendUtf8(out, u);
    }
    return out;
}

void AppendUnit(std::string& out, char32_t u, bool bigEndian) {
    const char hi = static_cast<char>((u >> 8) & 0xFF), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

// WTF-8 back to UTF-16 code units; a byte that starts no sequence becomes U+FFFD.
std::string Wtf8ToUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        size_t len = b < 0x80 ? 1 : b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
        if (!ok) {
            AppendUnit(out, 0xFFFD, bigEndian);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendUnit(out, 0xD800 + (cp >> 10), bigEndian);
            AppendUnit(out, 0xDC00 + (cp & 0x3FF), bigEndian);
        } else {
            AppendUnit(out, cp, bigEndian);
        }
    }
    return out;
}

// ANSI bytes piece by piece between CR and LF bytes, which are never part of a double-byte
// character: the converter would take a CR after a lone lead byte into one default character.
std::string AnsiLinesToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    size_t p = 0;
    while (p < bytes.size()) {
        const size_t brk = bytes.find_first_of("\r\n", p);
        const size_t end = brk == std::string_view::npos ? bytes.size() : brk;
        out += platform::AnsiToUtf8(bytes.substr(p, end - p));
        if (brk == std::string_view::npos) break;
        out += bytes[brk];
        p = brk + 1;
    }
    return out;
}

std::string EntryName(const IniChange& change) {
    std::string name = "[" + change.section + "]";
    if (change.kind == IniChange::Kind::Set) name += " " + change.key;
    return name;
}

// The value an existing entry shows on the pages, in both forms a control may hand back.
bool ShowsValue(const std::string& shown, const std::string& value) {
    return shown == value || SanitizeUtf8(shown) == value;
}

// A change to a UTF-8 text (UTF-8 files and the WTF-8 form of UTF-16 ones).
void ApplyToUtf8(std::string& text, const IniChange& c) {
    if (c.kind == IniChange::Kind::DeleteSection) {
        IniTextDeleteSection(text, c.section, true);
        return;
    }
    auto existing = IniTextFindEntry(text, c.section, c.key);
    if (existing && ShowsValue(*existing, c.value)) return;
    IniTextSetValue(text, c.section, c.key, c.value);
}

// A change to raw ANSI bytes; a refusal when a name or the value has no form in the code page.
std::optional<Refusal> ApplyToAnsi(std::string& bytes, const IniChange& c) {
    char32_t missing = 0;
    auto refuse = [&] { return Refusal{EntryName(c), missing, FileEncoding::Ansi}; };
    const auto section = platform::Utf8ToAnsiExact(c.section, &missing);
    if (c.kind == IniChange::Kind::DeleteSection) {
        // A name the code page cannot hold names no section of the file: nothing to delete.
        if (section) IniTextDeleteSection(bytes, *section, true, platform::IsAnsiLeadByte);
        return std::nullopt;
    }
    if (!section) return refuse();
    const auto key = platform::Utf8ToAnsiExact(c.key, &missing);
    if (!key) return refuse();
    auto existing = IniTextFindEntry(bytes, *section, *key, platform::IsAnsiLeadByte);
    if (existing && ShowsValue(platform::AnsiToUtf8(*existing), c.value)) return std::nullopt;
    const auto value = platform::Utf8ToAnsiExact(c.value, &missing);
    if (!value) return refuse();
    IniTextSetValue(bytes, *section, *key, *value, platform::IsAnsiLeadByte);
    return std::nullopt;
}

std::string Hex(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

std::string EncodingName(FileEncoding encoding) {
    switch (encoding) {
    case FileEncoding::Utf8: return "UTF-8";
    case FileEncoding::Utf16Le: return "UTF-16 LE";
    case FileEncoding::Utf16Be: return "UTF-16 BE";
    case FileEncoding::Ansi: break;
    }
    return "ANSI 代码页 " + std::to_string(platform::AnsiCodePage());
}

}  // namespace

FileEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.size() > 3) {
        if (bytes.substr(0, 3) == kUtf8Mark) return FileEncoding::Utf8;
        if (bytes.substr(0, 2) == kUtf16LeMark) return FileEncoding::Utf16Le;
        if (bytes.substr(0, 2) == kUtf16BeMark) return FileEncoding::Utf16Be;
    }
    return FileEncoding::Ansi;
}

std::string DecodeText(std::string_view bytes) {
    const FileEncoding encoding = DetectEncoding(bytes);
    const std::string_view body = bytes.substr(Mark(encoding).size());
    switch (encoding) {
    case FileEncoding::Utf8: return std::string(body);
    case FileEncoding::Utf16Le: return Utf16ToWtf8(body, false);
    case FileEncoding::Utf16Be: return Utf16ToWtf8(body, true);
    case FileEncoding::Ansi: break;
    }
    return AnsiLinesToUtf8(body);
}

IniChange IniChange::Set(std::string section, std::string key, std::string value) {
    return {Kind::Set, std::move(section), std::move(key), std::move(value)};
}

IniChange IniChange::DeleteSection(std::string section) { return {Kind::DeleteSection, std::move(section), {}, {}}; }

std::string RefusalText(const Refusal& refusal, const std::string& fileName) {
    std::string character;
    platform::AppendUtf8(character, refusal.character);
    return "未保存：“" + refusal.entry + "”中的字符“" + character + "”（" + Hex(refusal.character) + "）无法以文件“" +
           fileName + "”的编码（" + EncodingName(refusal.encoding) + "）写入。文件和配置均未改动，请换用其他字符后再保存。";
}

std::optional<Refusal> ApplyChanges(std::string& bytes, const std::vector<IniChange>& changes) {
    if (changes.empty()) return std::nullopt;
    const FileEncoding encoding = DetectEncoding(bytes);
    const std::string_view mark = Mark(encoding);
    if (encoding == FileEncoding::Ansi) {
        std::string work = bytes;
        for (const IniChange& c : changes) {
            if (auto refusal = ApplyToAnsi(work, c)) return refusal;
        }
        bytes = std::move(work);
        return std::nullopt;
    }
    const bool utf16 = encoding != FileEncoding::Utf8;
    const bool bigEndian = encoding == FileEncoding::Utf16Be;
    std::string_view body = std::string_view(bytes).substr(mark.size());
    // An odd last byte of a UTF-16 file is no character; it stays at the end.
    const std::string oddTail = utf16 && body.size() % 2 ? std::string(body.substr(body.size() - 1)) : std::string();
    std::string text = utf16 ? Utf16ToWtf8(body, bigEndian) : std::string(body);
    const std::string before = text;
    for (const IniChange& c : changes) ApplyToUtf8(text, c);
    if (text == before) return std::nullopt;
    bytes = std::string(mark) + (utf16 ? Wtf8ToUtf16(text, bigEndian) : text) + oddTail;
    return std::nullopt;
}

bool ApplyChange(std::string& text, const IniChange& change) {
    const std::string before = text;
    ApplyToUtf8(text, change);
    return text != before;
}

ConfigDocument::ConfigDocument(std::string fileName) : fileName_(std::move(fileName)) {}

void ConfigDocument::Assign(std::string bytes) {
    bytes_ = std::move(bytes);
    text_ = DecodeText(bytes_);
    pending_.clear();
    unreadable_ = false;
}

bool ConfigDocument::Read() {
    auto bytes = platform::ReadWholeFile(fileName_);
    if (!bytes && platform::FileExists(fileName_)) {
        Assign({});
        unreadable_ = true;
        return false;
    }
    Assign(bytes.value_or(std::string()));
    return true;
}

void ConfigDocument::LoadOrCreateDefault(std::string* writeError) {
    if (writeError) writeError->clear();
    if (platform::FileExists(fileName_)) {
        Read();
        return;
    }
    Assign(DefaultServerConfigText());
    std::string error;
    if (!WriteWholeFile(bytes_, fileName_, true, &error) && writeError) *writeError = error;
}

ConfigDocument::SaveResult ConfigDocument::Save(const std::vector<IniChange>& changes) {
    using Status = SaveResult::Status;
    SaveResult result;
    if (unreadable_) {
        result.status = Status::Unreadable;
        result.error = kUnreadableFileError;
        return result;
    }

    std::vector<IniChange> all = pending_;
    std::string scratch = text_;
    for (const IniChange& c : changes) {
        if (ApplyChange(scratch, c)) all.push_back(c);
    }

    // Checked against the bytes the pages show first, so a refused save changes nothing at all.
    std::string working = bytes_;
    if (auto refusal = ApplyChanges(working, all)) {
        result.status = Status::Refused;
        result.refusal = *refusal;
        return result;
    }

    std::optional<std::string> disk = platform::ReadWholeFile(fileName_);
    std::string target;
    if (!disk) {
        if (platform::FileExists(fileName_)) {
            // Nothing may be written over content that could not be seen; the changes wait.
            pending_ = std::move(all);
            text_ = DecodeText(working);
            result.status = Status::WriteFailed;
            result.error = kUnreadableFileError;
            return result;
        }
        target = working;  // a file deleted meanwhile is written anew from what the tool holds
    } else if (*disk == bytes_) {
        target = working;
    } else {
        result.merged = true;
        target = *disk;
        if (auto refusal = ApplyChanges(target, all)) {
            result.status = Status::Refused;
            result.refusal = *refusal;
            return result;
        }
    }

    std::string error;
    if ((disk && target == *disk) || (!disk && target.empty())) {
        // The file already holds every change (or there is nothing to write): no write.
    } else if (!WriteWholeFile(target, fileName_, true, &error)) {
        if (disk) bytes_ = *disk;
        pending_ = std::move(all);
        text_ = DecodeText(target);
        result.status = Status::WriteFailed;
        result.error = error;
        return result;
    }
    bytes_ = std::move(target);
    text_ = DecodeText(bytes_);
    pending_.clear();
    return result;
}

}  // namespace config
