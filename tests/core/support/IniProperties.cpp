// The invariants of the INI text operations, for the table tests and the fuzz target alike.
#include "IniProperties.h"

#include "config/IniText.h"

#include <algorithm>

namespace coretest {
namespace {

// CR and LF are dropped because the set is expected to store section, key and value in this form,
// and finds are compared against it.
std::string WithoutLineBreaks(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

struct Diff {
    size_t prefix;   // bytes equal at the start
    size_t suffix;   // bytes equal at the end, not overlapping the prefix
};

// The prefix is taken first, and the suffix is limited to limit − p so the two never overlap
// within the shorter string. For "abXcd" against "abcd" the result is prefix 2, suffix 2: "X"
// removed and nothing added.
Diff Compare(std::string_view a, std::string_view b) {
    size_t limit = std::min(a.size(), b.size());
    size_t p = 0;
    while (p < limit && a[p] == b[p]) ++p;
    size_t s = 0;
    while (s < limit - p && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
    return {p, s};
}

size_t CountLf(std::string_view s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

std::string CheckIniOperations(std::string_view text, std::string_view section, std::string_view key,
                               std::string_view value) {
    const std::string original(text);
    const std::string cleanSection = WithoutLineBreaks(section);
    const std::string cleanKey = WithoutLineBreaks(key);
    const std::string cleanValue = WithoutLineBreaks(value);

    (void)config::IniTextFindValue(original, section, key);

    std::string set = original;
    config::IniTextSetValue(set, section, key, value);
    // The shared prefix and suffix isolate the changed middle: removed holds the bytes from the
    // original, and added holds the bytes from the set result.
    Diff d = Compare(original, set);
    std::string_view removed = std::string_view(original).substr(d.prefix, original.size() - d.prefix - d.suffix);
    std::string_view added = std::string_view(set).substr(d.prefix, set.size() - d.prefix - d.suffix);
    // One removed LF means at most one line was rewritten. Up to three added LFs allow a new
    // header line, an entry line and a line end.
    if (CountLf(removed) > 1) return "a set changed more than one line";
    if (CountLf(added) > 3) return "a set added more than a header, an entry and a line end";

    // A key that begins with a blank or "[" cannot be read back: leading blanks are skipped when a
    // line is read, and a line that begins with "[" ends the section.
    const bool readable = cleanKey.empty() || (cleanKey[0] != ' ' && cleanKey[0] != '[');
    if (readable) {
        if (config::IniTextFindValue(set, cleanSection, cleanKey) != cleanValue) return "a find after a set missed the value";
        std::string again = set;
        config::IniTextSetValue(again, section, key, value);
        if (again != set) return "setting the same value twice changed the text";
    }
    // The other-section check runs only when the cleaned section holds no "]". SameName skips any
    // fixed name that matches the section being set.
    if (readable && cleanSection.find(']') == std::string::npos) {
        for (const char* other : {"ServerConfig", "0", "7", "Other"}) {
            if (config::SameName(other, cleanSection)) continue;
            for (const char* otherKey : {"HTTPPort", "Name", "a"}) {
                if (config::IniTextFindValue(original, other, otherKey) != config::IniTextFindValue(set, other, otherKey)) {
                    return "a set changed a value of another section";
                }
            }
        }
    }

    std::string deleted = original;
    // The returned flag is checked against the text: either no change and identical bytes, or a
    // change and a shorter text.
    const bool changed = config::IniTextDeleteSection(deleted, section, true);
    if (!changed) {
        if (deleted != original) return "a delete that reported no change changed the text";
    } else {
        if (deleted.size() >= original.size()) return "a delete that reported a change removed nothing";
        Diff dd = Compare(original, deleted);
        // When prefix plus suffix covers all of deleted, the original lost exactly one contiguous
        // run of bytes.
        if (dd.prefix + dd.suffix < deleted.size()) return "a delete removed more than one run of bytes";
    }
    return {};
}

// The section, key and value are each cut off at a NUL byte. An input with fewer than three NULs
// returns empty, so such fuzz inputs pass unchecked.
std::string CheckIniOperationsOnInput(std::string_view input) {
    std::string_view fields[3];
    for (auto& field : fields) {
        size_t nul = input.find('\0');
        if (nul == std::string_view::npos) return {};
        field = input.substr(0, nul);
        input.remove_prefix(nul + 1);
    }
    return CheckIniOperations(input, fields[0], fields[1], fields[2]);
}

}  // namespace coretest
