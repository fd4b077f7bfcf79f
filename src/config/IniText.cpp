// Find, set and delete on an INI text by scanning and splicing the raw bytes.
#include "config/IniText.h"

#include <optional>

namespace config {
namespace {

// end leaves out the LF but keeps a CR before it, so callers stop values at CR themselves.
struct Line {
    size_t begin;  // first byte
    size_t end;    // the LF, or the end of the text
    size_t next;   // start of the next line (after the LF), or the end of the text
};

Line LineAt(std::string_view text, size_t begin) {
    size_t lf = text.find('\n', begin);
    // A last line without LF has end and next both at the text's size.
    if (lf == std::string_view::npos) return {begin, text.size(), text.size()};
    return {begin, lf, lf + 1};
}

// Only a to z fold; bytes of 0x80 and above stay as they are, so UTF-8 sequences always compare
// byte for byte.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool IsHeaderOf(std::string_view text, const Line& line, std::string_view section, LeadBytePredicate leadByte) {
    const size_t n = section.size();
    // The length check keeps the "[", the name and the "]" inside the line before any byte is
    // indexed. Text after the "]" is allowed: "[Server]x" is a header of Server, while
    // "[ServerConfig]" is not, its byte after the name being "C".
    if (line.end - line.begin < n + 2 || text[line.begin] != '[') return false;
    return SameName(text.substr(line.begin + 1, n), section, leadByte) && text[line.begin + 1 + n] == ']';
}

std::optional<Line> FindHeader(std::string_view text, std::string_view section, LeadBytePredicate leadByte) {
    for (size_t p = 0; p < text.size();) {
        Line line = LineAt(text, p);
        if (IsHeaderOf(text, line, section, leadByte)) return line;
        p = line.next;
    }
    return std::nullopt;
}

// Where the section's lines end: the start of the next line that begins with "[", or the end.
size_t SectionEnd(std::string_view text, size_t bodyBegin) {
    // Only a line's first byte is checked, so " [x]" with a leading space stays inside the
    // section.
    for (size_t p = bodyBegin; p < text.size();) {
        if (text[p] == '[') return p;
        p = LineAt(text, p).next;
    }
    return text.size();
}

struct Entry {
    Line line;
    size_t valueBegin;  // just after the "="
};

std::optional<Entry> FindEntry(std::string_view text, size_t bodyBegin, size_t bodyEnd, std::string_view key,
                               LeadBytePredicate leadByte) {
    for (size_t p = bodyBegin; p < bodyEnd;) {
        Line line = LineAt(text, p);
        size_t q = line.begin;
        while (q < line.end && text[q] == ' ') ++q;
        // The key must be followed at once by "=", so "Port =80" is no entry of Port; the length
        // check keeps that "=" inside the line.
        if (line.end - q >= key.size() + 1 && SameName(text.substr(q, key.size()), key, leadByte) &&
            text[q + key.size()] == '=') {
            return Entry{line, q + key.size() + 1};
        }
        p = line.next;
    }
    return std::nullopt;
}

std::string WithoutLineBreaks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

// Appended text must start on a line of its own even when the last line has no line break.
void EndLastLine(std::string& text) {
    // A text ending in a lone CR gets only an LF, completing its CR LF instead of adding an empty
    // line.
    if (text.empty() || text.back() == '\n') return;
    text += text.back() == '\r' ? "\n" : "\r\n";
}

}  // namespace

bool SameName(std::string_view a, std::string_view b, LeadBytePredicate leadByte) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Lead bytes are tested in `a` only; a lead byte that is the last byte is compared alone.
        if (leadByte && leadByte(static_cast<unsigned char>(a[i]))) {
            // A double-byte character: both bytes exactly, the second never folded.
            if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1])) return false;
            ++i;
            continue;
        }
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

std::optional<std::string> IniTextFindEntry(std::string_view text, std::string_view section, std::string_view key,
                                            LeadBytePredicate leadByte) {
    if (text.empty()) return std::nullopt;
    auto header = FindHeader(text, section, leadByte);
    if (!header) return std::nullopt;
    auto entry = FindEntry(text, header->next, SectionEnd(text, header->next), key, leadByte);
    if (!entry) return std::nullopt;
    size_t valueEnd = entry->valueBegin;
    while (valueEnd < entry->line.end && text[valueEnd] != '\r') ++valueEnd;
    return std::string(text.substr(entry->valueBegin, valueEnd - entry->valueBegin));
}

std::string IniTextFindValue(std::string_view text, std::string_view section, std::string_view key,
                             LeadBytePredicate leadByte) {
    return IniTextFindEntry(text, section, key, leadByte).value_or(std::string());
}

void IniTextSetValue(std::string& text, std::string_view section, std::string_view key, std::string_view value,
                     LeadBytePredicate leadByte) {
    // Line breaks are stripped before the search, so the header searched for is the same name that
    // would be appended.
    const std::string name = WithoutLineBreaks(section);
    const std::string entryKey = WithoutLineBreaks(key);
    const std::string entryValue = WithoutLineBreaks(value);
    const std::string entryLine = entryKey + "=" + entryValue + "\r\n";

    auto header = FindHeader(text, name, leadByte);
    if (!header) {
        EndLastLine(text);
        text += "[" + name + "]\r\n" + entryLine;
        return;
    }
    const size_t bodyEnd = SectionEnd(text, header->next);
    if (auto entry = FindEntry(text, header->next, bodyEnd, entryKey, leadByte)) {
        // The splice runs from after "=" through the line's break, so an LF-only line, or a last
        // line without a break, is rewritten with CR LF: "Port=80" at the end of the text, set to
        // 81, becomes "Port=81" CR LF.
        text.replace(entry->valueBegin, entry->line.next - entry->valueBegin, entryValue + "\r\n");
        return;
    }
    // bodyEnd short of the text's end means another header follows; inserting before it keeps the
    // entry in this section.
    if (bodyEnd < text.size()) {
        text.insert(bodyEnd, entryLine);
    } else {
        EndLastLine(text);
        text += entryLine;
    }
}

bool IniTextDeleteSection(std::string& text, std::string_view section, bool withHeader,
                          LeadBytePredicate leadByte) {
    auto header = FindHeader(text, section, leadByte);
    if (!header) return false;
    const size_t from = withHeader ? header->begin : header->next;
    const size_t to = SectionEnd(text, header->next);
    // Only possible without the header, when the section has no lines to erase.
    if (to == from) return false;
    text.erase(from, to - from);
    return true;
}

}  // namespace config
