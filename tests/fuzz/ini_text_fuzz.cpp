// libFuzzer target: the INI text operations keep their properties on any input, and the text
// rules and Base64 never crash and keep their own round trips.
#include "config/Base64.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string failure = coretest::CheckIniOperationsOnInput(input);
    if (!failure.empty()) Fail(failure);
    CheckTextRules(input);
    return 0;
}
