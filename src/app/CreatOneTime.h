// The single-instance guard: one running tool per session. A later start announces itself to the
// running instance, which answers with its main window; the later start brings that window to the
// foreground and ends.
#pragma once
#include <windows.h>

namespace uCreatOneTime {

// The name of the instance mutex and of the registered instance message (no namespace prefix).
inline constexpr wchar_t kInstanceName[] = L"MorvantaServicesControl10.00000_2019-02-01";

// wParam of the instance message.
inline constexpr WPARAM kAnnouncement = 1;  // lParam: the starting instance's application window
inline constexpr WPARAM kAnswer = 2;        // lParam: the running instance's main window

// Runs once, after the application object exists and before any form: registers the message and
// calls CheckSingleInstance.
void InitSingleInstanceGuard();
// Replaces the application window's procedure, then opens or creates the instance mutex.
void CheckSingleInstance();
void HookApplicationWindow();
// A second start: the main window is never shown, and the running instance is told.
void SignalRunningInstance();
void CreateInstanceMutex();
LRESULT CALLBACK HandleAppWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Answers the announcements that arrived while no main window existed yet (e.g. while an error box
// of the window's creation was open); call once the main form exists.
void AnswerPendingAnnouncements();
// After the message loop and the forms: restores the window procedure and closes the mutex handle.
void ReleaseSingleInstanceGuard();

// For tests and diagnostics.
UINT InstanceMessage();
bool IsSecondStart();

}  // namespace uCreatOneTime
