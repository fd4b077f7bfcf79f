// Base64 with the standard alphabet and padding; decoding refuses anything malformed.
#include "config/Base64.h"

#include <cstdint>

namespace config {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character to its 6-bit value 0..63; anything else, '=' included, gives -1, which makes
// Base64Decode reject the text.
int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Every 3 input bytes become 4 characters, rounded up: 4 bytes reserve (6 / 3) * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes packed into 24 bits, first byte highest, then split into four 6-bit indices;
        // the cast through unsigned char keeps bytes of 0x80 and above from sign-extending.
        uint32_t v = (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16) |
                     (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                     static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    // A 1- or 2-byte tail is zero-filled on the right: "M" (0x4D) gives v = 0x4D0000, indices 19
    // and 16, so "TQ==".
    if (rest > 0) {
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Decode(std::string_view text, bool* valid) {
    if (valid) *valid = false;
    if (text.size() % 4 != 0) return {};
    size_t padding = 0;
    // Padding counts only from the last two characters; an '=' anywhere else reaches DecodeChar
    // and fails.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last group skips its padded places, which shift in as zero bits.
        const size_t data = last ? 4 - padding : 4;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            int d = k < data ? DecodeChar(text[i + k]) : 0;
            if (d < 0) return {};
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        // Two data characters yield one byte, three yield two, four yield three.
        out += static_cast<char>((v >> 16) & 0xFF);
        if (data > 2) out += static_cast<char>((v >> 8) & 0xFF);
        if (data > 3) out += static_cast<char>(v & 0xFF);
    }
    if (valid) *valid = true;
    return out;
}

}  // namespace config
