// The single-instance guard: the instance mutex, the registered instance message and the replaced
// window procedure of the hidden application window.
#include "app/CreatOneTime.h"

#include <vector>

#include "ui/Application.h"
#include "platform/Handles.h"

namespace uCreatOneTime {

namespace {

UINT gInstanceMessage = 0;
WNDPROC gOldAppWndProc = nullptr;
// Closing this process's handle is what lets a later start run as the first one again.
platform::KernelHandle gInstanceMutex;
bool gSecondStart = false;
// Starting instances that announced themselves before this process had a main window.
std::vector<HWND> gPendingAnnouncers;

void Answer(HWND announcer, HWND mainWindow) {
    PostMessageW(announcer, gInstanceMessage, kAnswer, reinterpret_cast<LPARAM>(mainWindow));
}

HWND MainWindow() {
    ui::Form* mainForm = ui::Application::Instance().MainForm();
    return mainForm ? mainForm->Handle() : nullptr;
}

// The main window carries the taskbar button, so a minimised tool is a minimised main window; the
// hidden application window itself is never minimised.
bool ApplicationMinimised() {
    HWND mainWindow = MainWindow();
    return IsIconic(ui::Application::Instance().Handle()) || (mainWindow && IsIconic(mainWindow));
}

}  // namespace

UINT InstanceMessage() { return gInstanceMessage; }
bool IsSecondStart() { return gSecondStart; }

void InitSingleInstanceGuard() {
    gInstanceMessage = RegisterWindowMessageW(kInstanceName);
    CheckSingleInstance();
}

void CheckSingleInstance() {
    HookApplicationWindow();
    gInstanceMutex.Reset(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kInstanceName));
    if (gInstanceMutex.Get())
        SignalRunningInstance();
    else
        CreateInstanceMutex();
}

void HookApplicationWindow() {
    HWND appWindow = ui::Application::Instance().Handle();
    if (!appWindow) return;
    gOldAppWndProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        appWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HandleAppWindowMessage)));
}

void SignalRunningInstance() {
    gSecondStart = true;
    auto& app = ui::Application::Instance();
    app.SetShowMainForm(false);
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, &recipients, gInstanceMessage,
                            kAnnouncement, reinterpret_cast<LPARAM>(app.Handle()));
}

void CreateInstanceMutex() {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kInstanceName);
    const DWORD error = GetLastError();
    gInstanceMutex.Reset(mutex);
    // Two starts at the same instant can both miss the mutex when opening it; the later creator
    // sees it exist and behaves as the second start it is.
    if (mutex && error == ERROR_ALREADY_EXISTS) SignalRunningInstance();
}

LRESULT CALLBACK HandleAppWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != gInstanceMessage || gInstanceMessage == 0) {
        if (!gOldAppWndProc) return DefWindowProcW(hwnd, msg, wParam, lParam);
        return CallWindowProcW(gOldAppWndProc, hwnd, msg, wParam, lParam);
    }
    auto& app = ui::Application::Instance();
    app.Guard([&] {
        if (wParam == kAnnouncement) {
            if (ApplicationMinimised()) app.Restore();
            HWND announcer = reinterpret_cast<HWND>(lParam);
            if (HWND mainWindow = MainWindow())
                Answer(announcer, mainWindow);
            else
                gPendingAnnouncers.push_back(announcer);
        } else if (wParam == kAnswer) {
            SetForegroundWindow(reinterpret_cast<HWND>(lParam));
            app.Terminate();
        }
    });
    return 0;
}

void AnswerPendingAnnouncements() {
    HWND mainWindow = MainWindow();
    if (!mainWindow) return;
    for (HWND announcer : gPendingAnnouncers) Answer(announcer, mainWindow);
    gPendingAnnouncers.clear();
}

void ReleaseSingleInstanceGuard() {
    HWND appWindow = ui::Application::Instance().Handle();
    if (gOldAppWndProc && appWindow) {
        SetWindowLongPtrW(appWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gOldAppWndProc));
        gOldAppWndProc = nullptr;
    }
    gInstanceMutex.Reset();
    gPendingAnnouncers.clear();
}

}  // namespace uCreatOneTime
