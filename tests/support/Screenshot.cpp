// Screen captures through GDI, written as uncompressed PNG files.
#include "support/Screenshot.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/Text.h"
#include "support/Files.h"

namespace testing_support {

namespace {

// Built once, on first use, as a function-local static; each entry is the CRC remainder of one
// byte value, worked through bit by bit, least significant bit first.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// CRC-32 as PNG chunks need it: the register starts as all ones, takes one table lookup per byte,
// and the result is inverted.
uint32_t Crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = CrcTable()[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG stores multi-byte integers big-endian: 13 becomes the bytes 00 00 00 0D.
void PutBig32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// A chunk is length, four-byte type, data and CRC; the length counts only the data, while the CRC
// covers type and data together, so IEND with no data is 12 bytes.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBig32(out, static_cast<uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBig32(out, Crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string ZlibStored(const std::string& data) {
    // The two-byte zlib header comes first; the stored blocks follow it.
    std::string out = "\x78\x01";
    size_t pos = 0;
    do {
        // A stored block holds at most 65535 bytes, so 70000 bytes become blocks of 65535 and
        // 4465; empty data still gives one final block of length 0, because the do-while runs
        // once.
        size_t length = std::min<size_t>(65535, data.size() - pos);
        bool last = pos + length == data.size();
        // The block-header byte is 1 for the final block and 0 for the others.
        out.push_back(last ? 1 : 0);
        // LEN and then its complement NLEN, both little-endian as deflate requires, unlike the
        // big-endian PNG fields.
        out.push_back(static_cast<char>(length & 0xFF));
        out.push_back(static_cast<char>(length >> 8));
        out.push_back(static_cast<char>(~length & 0xFF));
        out.push_back(static_cast<char>((~length >> 8) & 0xFF));
        out.append(data, pos, length);
        pos += length;
    } while (pos < data.size());
    // Adler-32 of the uncompressed data, reduced after each byte so the sums stay below the
    // modulus; it ends the zlib stream.
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, (b << 16) | a);
    return out;
}

}  // namespace

// rgb must hold width * height * 3 bytes; a row that would start past its end makes append throw
// std::out_of_range.
std::string EncodePng(uint32_t width, uint32_t height, const std::string& rgb) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBig32(header, width);
    PutBig32(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    std::string raw;
    // Each row gets one filter byte before its pixels, so a 2x1 image gives 1 + 6 = 7 raw bytes.
    raw.reserve((static_cast<size_t>(width) * 3 + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back('\0');  // filter type: none
        raw.append(rgb, static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
    }
    PutChunk(png, "IDAT", ZlibStored(raw));
    PutChunk(png, "IEND", "");
    return png;
}

int ScreenPixels::Count(const RECT& part, const std::function<bool(COLORREF)>& test) const {
    RECT r{};
    // part is clipped to the captured area first, and no overlap counts as zero; the index turns
    // screen coordinates into the row-major vector by subtracting the area's top-left corner.
    if (!IntersectRect(&r, &part, &area)) return 0;
    int n = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            n += test(pixels[static_cast<size_t>(y - area.top) * Width() + (x - area.left)]) ? 1 : 0;
    return n;
}

int ScreenPixels::Size(const RECT& part) const {
    RECT r{};
    if (!IntersectRect(&r, &part, &area)) return 0;
    // The pixel count of the clipped rectangle, 0 without overlap.
    return (r.right - r.left) * (r.bottom - r.top);
}

COLORREF ScreenPixels::Dominant(const RECT& part) const {
    RECT r{};
    if (!IntersectRect(&r, &part, &area)) return CLR_INVALID;
    std::map<COLORREF, int> counts;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) ++counts[pixels[static_cast<size_t>(y - area.top) * Width() + (x - area.left)]];
    // On a tie max_element keeps the first maximum, and the map is ordered by COLORREF value, so
    // the lowest colour value among equally common colours wins; counts is never empty because the
    // rectangle is not.
    auto most = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
    return most->first;
}

bool ColorsDiffer(COLORREF a, COLORREF b, int tolerance) {
    // Compares each channel separately: with tolerance 1, the values 100 and 101 count as alike,
    // but 100 and 102 differ.
    auto apart = [tolerance](int x, int y) { return x - y > tolerance || y - x > tolerance; };
    return apart(GetRValue(a), GetRValue(b)) || apart(GetGValue(a), GetGValue(b)) || apart(GetBValue(a), GetBValue(b));
}

AreaPaint PaintOf(const ScreenPixels& shot, const RECT& part, COLORREF background) {
    AreaPaint p;
    p.size = shot.Size(part);
    // Background allows a drift of 1 per channel and ink needs a gap above 64 in some channel;
    // pixels in between, such as smoothed edges, fall in neither count, so background + ink never
    // exceeds size.
    p.background = shot.Count(part, [&](COLORREF c) { return !ColorsDiffer(c, background, 1); });
    p.ink = shot.Count(part, [&](COLORREF c) { return ColorsDiffer(c, background, 64); });
    return p;
}

std::optional<ScreenPixels> CaptureScreenArea(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return std::nullopt;
    HDC screen = GetDC(nullptr);
    if (!screen) return std::nullopt;
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height gives top-down rows, so row 0 of bits is the top screen row and the copy
    // below needs no flip.
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // Copies from the screen DC, so whatever is on top at that spot is captured.
        ok = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != 0;
        // Makes sure queued GDI work has reached the DIB before its bits are read directly.
        GdiFlush();
        SelectObject(memory, old);
    }
    std::optional<ScreenPixels> shot;
    // ok is also false when the memory DC or the bitmap could not be created, and then nullopt is
    // returned.
    if (ok) {
        shot.emplace();
        shot->area = area;
        shot->pixels.resize(static_cast<size_t>(width) * height);
        const auto* p = static_cast<const unsigned char*>(bits);
        // 32-bit DIB pixels are stored as blue, green, red and an unused byte; RGB() rebuilds the
        // COLORREF from them.
        for (size_t i = 0; i < shot->pixels.size(); ++i) shot->pixels[i] = RGB(p[i * 4 + 2], p[i * 4 + 1], p[i * 4]);
    }
    // Deleted only after the old object was selected back, so the bitmap is no longer in use by
    // the DC.
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

std::optional<ScreenPixels> CaptureWindowArea(HWND window) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) return std::nullopt;
    // The virtual screen spans all monitors; left and top can be negative when a monitor lies left
    // of or above the primary one.
    RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    screen.right = screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    screen.bottom = screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    RECT visible{};
    // A window wholly off the screen gives nullopt; one partly off is clipped to what shows.
    if (!IntersectRect(&visible, &rect, &screen)) return std::nullopt;
    return CaptureScreenArea(visible);
}

bool SavePng(const ScreenPixels& shot, const std::string& path) {
    std::string rgb;
    rgb.reserve(shot.pixels.size() * 3);
    // Unpacks each COLORREF into the R, G, B byte order EncodePng expects.
    for (COLORREF c : shot.pixels) {
        rgb.push_back(static_cast<char>(GetRValue(c)));
        rgb.push_back(static_cast<char>(GetGValue(c)));
        rgb.push_back(static_cast<char>(GetBValue(c)));
    }
    return WriteFileBytes(path, EncodePng(static_cast<uint32_t>(shot.Width()), static_cast<uint32_t>(shot.Height()), rgb));
}

bool SaveScreenPng(const std::string& path) {
    RECT area{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    area.right = area.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    area.bottom = area.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    auto shot = CaptureScreenArea(area);
    return shot && SavePng(*shot, path);
}

bool SaveWindowPng(HWND window, const std::string& path) {
    auto shot = CaptureWindowArea(window);
    return shot && SavePng(*shot, path);
}

std::string ScreenshotPath(const std::string& name) { return JoinPath(ScreenshotDir(), name + ".png"); }

}  // namespace testing_support
