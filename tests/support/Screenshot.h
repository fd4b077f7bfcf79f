// Screenshots of the whole screen or of one window, saved as PNG.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace testing_support {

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
