// libFuzzer target: the INI text operations keep their properties on any input, the text
// rules and Base64 never crash and keep their own round trips, and a file's bytes in any encoding
// keep their lines in the text and survive a save that changes nothing.
#include "config/Base64.h"
#include "config/ConfigDocument.h"
#include "config/DBConnections.h"
#include "config/IniText.h"
#include "config/TextRules.h"
#include "support/IniProperties.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "property broken: %s\n", what.c_str());
    std::abort();
}

void CheckTextRules(std::string_view input) {
    const std::string clean = config::SanitizeUtf8(input);
    if (config::SanitizeUtf8(clean) != clean) Fail("SanitizeUtf8 is not idempotent");
    if (config::Base64Decode(config::Base64Encode(input)) != input) Fail("Base64 round trip");
    bool valid = false;
    const std::string decoded = config::Base64Decode(input, &valid);
    if (!valid && !decoded.empty()) Fail("invalid Base64 gave bytes");
    if (valid && input.size() % 4 != 0) Fail("Base64 of a length not a multiple of 4 accepted");
    (void)config::IsWholeNumber(input);
    try {
        (void)config::TextToBool(input);
    } catch (const config::BoolConversionError&) {
    }
    const std::string trimmed = config::Trim(input);
    if (!trimmed.empty() && (static_cast<unsigned char>(trimmed.front()) <= 32 ||
                             static_cast<unsigned char>(trimmed.back()) <= 32)) {
        Fail("Trim left a control byte at an end");
    }
}

size_t Lines(std::string_view s) {
    size_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

void CheckDocument(std::string_view input) {
    const std::string text = config::DecodeText(input);
    const config::FileEncoding encoding = config::DetectEncoding(input);
    if ((encoding == config::FileEncoding::Ansi || encoding == config::FileEncoding::Utf8) &&
        Lines(text) != Lines(input)) {
        Fail("the text lost or gained a line break");
    }
    // Every entry the pages can show, sent back as shown, changes no byte.
    std::vector<config::IniChange> changes;
    for (const char* key : {"HTTPPort", "RecordLogs", "ReportImageURL"}) {
        if (auto v = config::IniTextFindEntry(text, "ServerConfig", key)) changes.push_back(config::IniChange::Set("ServerConfig", key, *v));
    }
    for (const config::DBConnectionRow& row : config::ReadDBConnections(text)) {
        for (const char* key : config::kDBConnectionKeys) {
            if (auto v = config::IniTextFindEntry(text, row.number, key)) changes.push_back(config::IniChange::Set(row.number, key, *v));
        }
    }
    std::string bytes(input);
    if (config::ApplyChanges(bytes, changes)) Fail("a value as shown was refused");
    if (bytes != input) Fail("a save of the shown values changed the bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string failure = coretest::CheckIniOperationsOnInput(input);
    if (!failure.empty()) Fail(failure);
    CheckTextRules(input);
    CheckDocument(input);
    return 0;
}
