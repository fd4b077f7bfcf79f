// The tool's message boxes are painted while they are open, with the tool's timers ticking in the
// box's loop: the pixels of a box's text as Windows programs read the screen, not its window text,
// which a box that never gets its paint has as well. The screen DC reads the X root window's image,
// what the display holds; `xwd -root` is no witness here: it re-reads each window through its
// colormap and shows a box lying wholly inside the main window as black although it is painted.
#include <windows.h>

#include <optional>
#include <string>

#include "forms/MainForm.h"
#include "support/E2eTest.h"

namespace {

using namespace testing_support;

class MessageBoxPaintTest : public E2eTest {};

TEST_F(MessageBoxPaintTest, TheSavedBoxShowsItsTextWhileItIsOpen) {
    PrepareFolder();
    ASSERT_TRUE(WriteFileBytes(JoinPath(Folder(), "MorvantaServer.ini"),
                               "[ServerConfig]\r\nHTTPPort=18341\r\nRecordLogs=True\r\nAutoStart=False\r\n"));
    Process& tool = StartTool();
    HWND main = WaitToolMainWindow(tool.Pid());
    ASSERT_NE(main, nullptr);
    HWND save = FindChildById(main, forms::ids::kBtnSaveOptions);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsEnabledWindow(save); }));

    Click(save);
    HWND box = WaitMessageBox(tool.Pid());
    ASSERT_NE(box, nullptr);
    HWND text = FindChildById(box, 0xFFFF);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(MessageBoxText(box), "保存成功！");

    // Timers tick in the box's loop meanwhile; its text must be on the screen, and stay there: the
    // text area mostly of one face colour (not black) with strokes of another.
    auto painted = [&] {
        RECT area = ScreenRect(text);
        std::optional<ScreenPixels> shot = CaptureScreenArea(area);
        if (!shot) return false;
        COLORREF face = shot->Dominant(area);
        AreaPaint paint = PaintOf(*shot, area, face);
        return face != RGB(0, 0, 0) && paint.background * 2 > paint.size && paint.ink > 0;
    };
    bool shown = WaitUntil(painted, std::chrono::seconds(5));
    if (!shown) SaveScreenPng(ScreenshotPath("message_box_unpainted"));
    EXPECT_TRUE(shown);
    Sleep(1500);
    EXPECT_TRUE(painted());

    EXPECT_TRUE(AnswerMessageBox(box, IDOK));
}

}  // namespace
