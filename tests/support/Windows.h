// Driving another process's windows: find top-level windows and controls, read and set texts,
// click, answer message boxes, send WM_COPYDATA. Texts are UTF-8.
#pragma once
#include <windows.h>

#include <chrono>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "support/Wait.h"

namespace testing_support {

// What a window must match; empty fields match anything.
struct WindowQuery {
    DWORD pid = 0;              // 0: any process
    std::string className;      // exact, case ignored (e.g. "#32770")
    std::string caption;        // exact
    bool visibleOnly = false;
};

// Top-level windows matching the query, in Z order (message-only windows are not included).
std::vector<HWND> FindTopWindows(const WindowQuery& query);
// The first match, or null.
HWND FindTopWindow(const WindowQuery& query);
// The first match once one exists, or null after the timeout.
HWND WaitTopWindow(const WindowQuery& query, std::chrono::milliseconds timeout = kDefaultTimeout);

// Children at any depth below `parent`, in the order EnumChildWindows gives.
std::vector<HWND> ChildWindows(HWND parent);
// The first child (any depth) with this control id, or null.
HWND FindChildById(HWND parent, int id);
// The index-th child (any depth, 0 first) of this class, or null.
HWND FindChildByClass(HWND parent, std::string_view className, int index = 0);
// The first child (any depth) whose text is exactly `text`; `className` empty: any class.
HWND FindChildByText(HWND parent, std::string_view text, std::string_view className = {});
// Waits for a child with that text to appear (controls created late, captions that change).
HWND WaitChildByText(HWND parent, std::string_view text, std::string_view className = {},
                     std::chrono::milliseconds timeout = kDefaultTimeout);

// WM_GETTEXT / WM_SETTEXT across processes (sent, so the target thread must be pumping; time out
// after 5 s and then return "" / false rather than hang the test).
std::string GetText(HWND window);
bool SetText(HWND window, std::string_view text);
std::string ClassName(HWND window);
DWORD ProcessOf(HWND window);
bool IsShown(HWND window);     // IsWindowVisible
bool IsEnabledWindow(HWND window);
RECT ScreenRect(HWND window);

// Presses a button: posts BM_CLICK and returns at once, so a click that opens a modal box does not
// block the test. Wait for the effect with WaitFor.
void Click(HWND button);
// Sends BM_CLICK and returns once the handler has run (never use it on a button whose handler
// shows a modal box). False when the target did not answer within the timeout.
bool ClickAndWait(HWND button, std::chrono::milliseconds timeout = kDefaultTimeout);
// Posts WM_CHAR for each character (UTF-16 units) to a control.
void TypeChars(HWND control, std::string_view text);

// Message boxes (#32770 dialogs) of a process, visible ones only.
std::vector<HWND> MessageBoxesOf(DWORD pid);
HWND WaitMessageBox(DWORD pid, std::chrono::milliseconds timeout = kDefaultTimeout);
// The box's message: the text of its static control with id 65535 (0xFFFF).
std::string MessageBoxText(HWND box);
// The box's caption.
std::string MessageBoxCaption(HWND box);
// True when the box has a button with this id (IDOK, IDYES, IDNO, IDCANCEL...).
bool HasButton(HWND box, int buttonId);
// Presses the button with this id (posted BM_CLICK) and waits until the box has gone. False when
// there is no such button or the box did not close within the timeout.
bool AnswerMessageBox(HWND box, int buttonId, std::chrono::milliseconds timeout = kDefaultTimeout);

// WM_COPYDATA with a UTF-16 text ending in a zero character (cbData counts it). The message is sent
// from a thread of its own, since the receiver may show a modal box before it returns: the future
// gives the message's result once the receiver has answered (wait_for it with a timeout; if the
// receiver is ended first the result is 0).
std::future<LRESULT> SendCopyDataText(HWND target, std::string_view text, ULONG_PTR dwData = 0);
// The same with raw data bytes (e.g. a text without its zero character, or an absent pointer when
// `data` is empty and `nullData` is true).
std::future<LRESULT> SendCopyDataBytes(HWND target, std::string data, ULONG_PTR dwData = 0,
                                       bool nullData = false);

}  // namespace testing_support
