// The rules of plug-in files and their descriptions.
#include "service/Plugins.h"

namespace service {

namespace {

constexpr size_t kDescriptionMaxBytes = 255;

bool IsBlankByte(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

bool IsPluginFileName(std::string_view fileName) {
    return !fileName.empty() && fileName.front() == '_';
}

bool IsOrmPlugin(std::string_view fileName) {
    // Only the ASCII letters of "_orm_" matter to the test, so ASCII folding gives the locale's answer.
    std::string lower(fileName);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower.find("_orm_") != std::string::npos;
}

std::string DescriptionBytes(std::string_view comments) {
    size_t begin = 0;
    size_t end = comments.size();
    while (begin < end && IsBlankByte(comments[begin])) ++begin;
    while (end > begin && IsBlankByte(comments[end - 1])) --end;
    std::string_view kept = comments.substr(begin, end - begin);
    if (kept.size() > kDescriptionMaxBytes) kept = kept.substr(0, kDescriptionMaxBytes);
    return std::string(kept);
}

std::string PluginDescription(std::string_view comments, const AnsiDecoder& decode) {
    const std::string bytes = DescriptionBytes(comments);
    if (bytes.empty() || !decode) return bytes;
    return decode(bytes);
}

}  // namespace service
