// Screenshots of the whole screen or of one window, saved as PNG.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// The pixels of a screen area as they show on the screen, rows top to bottom.
struct ScreenPixels {
    RECT area{};                  // screen coordinates
    std::vector<COLORREF> pixels;  // (right - left) * (bottom - top), row by row
    int Width() const { return area.right - area.left; }
    int Height() const { return area.bottom - area.top; }
    // How many pixels inside `part` (screen coordinates, clipped to the area) satisfy `test`, and
    // how many it holds.
    int Count(const RECT& part, const std::function<bool(COLORREF)>& test) const;
    int Size(const RECT& part) const;
    // The colour most pixels inside `part` have (the background of a painted area).
    COLORREF Dominant(const RECT& part) const;
};

// Captures a screen area (GDI, from the screen DC); nullopt on failure or an empty area.
std::optional<ScreenPixels> CaptureScreenArea(const RECT& area);
// The part of the screen that the window covers (with whatever covers it).
std::optional<ScreenPixels> CaptureWindowArea(HWND window);
bool SavePng(const ScreenPixels& shot, const std::string& path);
// True when the two colours differ by more than `tolerance` in some channel.
bool ColorsDiffer(COLORREF a, COLORREF b, int tolerance);

// What a user sees of a painted area: its pixels of the background colour, and those clearly of
// another colour (the strokes of text drawn on it; an unpainted area has none, or nothing else).
struct AreaPaint {
    int background = 0;
    int ink = 0;
    int size = 0;
};
AreaPaint PaintOf(const ScreenPixels& shot, const RECT& part, COLORREF background);

// Captures the screen (GDI, from the screen DC) and saves it as a PNG; false on failure.
bool SaveScreenPng(const std::string& path);
// Captures the screen area of the window (as it shows on the screen, with whatever covers it).
bool SaveWindowPng(HWND window, const std::string& path);
// ScreenshotDir() + "\" + name + ".png"; a convenience for tests.
std::string ScreenshotPath(const std::string& name);

// A PNG file of 8-bit RGB pixels, rows top to bottom, 3 bytes per pixel, no padding (stored,
// uncompressed deflate blocks). Exposed for its test.
std::string EncodePng(uint32_t width, uint32_t height, const std::string& rgb);

}  // namespace testing_support
