// The floor the tool is measured against: a window of the tool's client size with a few controls,
// shown centred; with "idle" it also does at rest what the tool must do: the service queries, the
// error-marker check and the status label's moves, on the same timers, touching a window only when
// something changed. With "hidden" it shows nothing and only keeps the desktop alive between runs.
#include <windows.h>

#include <string>

namespace {

constexpr int kClientWidth = 742;
constexpr int kClientHeight = 366;
constexpr UINT_PTR kRefresh = 1, kMove = 2, kWatch = 3, kAutoStart = 4;

HWND label, autoStart;
bool listening;
int labelLeft = 24, direction = 2;
std::wstring caption, marker;

// The connection to the service manager is opened once and kept, as the tool keeps it.
DWORD QueryState() {
    static SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    DWORD state = 0;
    if (!scm) return 0;
    if (SC_HANDLE svc = OpenServiceW(scm, L"_MorvantaServices", SERVICE_QUERY_STATUS)) {
        SERVICE_STATUS status{};
        if (QueryServiceStatus(svc, &status)) state = status.dwCurrentState;
        CloseServiceHandle(svc);
    }
    return state;
}

void Refresh() {
    // One query when not installed, two otherwise, as the tool's refresh makes.
    std::wstring text = L"服务未安装，请安装服务";
    listening = false;
    if (QueryState() != 0) {
        listening = QueryState() == SERVICE_RUNNING;
        text = listening ? L"服务正在监听... 端口:80" : L"服务已安装，但未启动";
    }
    if (text == caption) return;
    caption = text;
    SetWindowTextW(label, caption.c_str());
}

void MoveLabel() {
    int left = labelLeft;
    if (!listening) {
        left = 8;
    } else {
        left += direction;
        if (left > 130) direction = -2;
        if (left < 10) direction = 2;
    }
    if (left == labelLeft) return;
    labelLeft = left;
    SetWindowPos(label, nullptr, labelLeft, 34 + 14, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        if (wp == kRefresh) Refresh();
        if (wp == kMove) MoveLabel();
        if (wp == kWatch) GetFileAttributesW(marker.c_str());
        if (wp == kAutoStart) SendMessageW(autoStart, BM_GETCHECK, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT band{0, 34, kClientWidth, 34 + 48};
        FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lp) == label) {
            SetBkColor(reinterpret_cast<HDC>(wp), RGB(128, 128, 128));
            return reinterpret_cast<LRESULT>(GetStockObject(GRAY_BRUSH));
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR args, int) {
    const bool idle = std::wstring(args).find(L"idle") != std::wstring::npos;
    const bool hidden = std::wstring(args).find(L"hidden") != std::wstring::npos;

    WNDCLASSW wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"BenchFloor";
    RegisterClassW(&wc);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
    RECT r{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&r, style, FALSE);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HWND hwnd = CreateWindowExW(0, L"BenchFloor", L"floor", style, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                                (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, nullptr, instance, nullptr);

    Child(hwnd, L"BUTTON", L"安装服务", BS_PUSHBUTTON, 4, 1, 70, 32);
    Child(hwnd, L"BUTTON", L"启动", BS_PUSHBUTTON, 76, 1, 70, 32);
    label = Child(hwnd, L"STATIC", L"服务未安装，请安装服务", SS_LEFT, labelLeft, 34 + 14, 300, 24);
    Child(hwnd, L"EDIT", L"80", ES_AUTOHSCROLL | WS_BORDER, 39, 120, 153, 21);
    autoStart = Child(hwnd, L"BUTTON", L"服务监控，停止5秒自动启动", BS_AUTOCHECKBOX, 160, 166, 182, 17);
    Child(hwnd, L"BUTTON", L"保存配置", BS_PUSHBUTTON, 40, 204, 152, 30);

    if (idle) {
        wchar_t exe[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
        marker.assign(exe, n);
        marker = marker.substr(0, marker.find_last_of(L'\\') + 1) + L"MorvantaServer.error";
        Refresh();
        SetTimer(hwnd, kRefresh, 1000, nullptr);
        SetTimer(hwnd, kMove, 150, nullptr);
        SetTimer(hwnd, kWatch, 1000, nullptr);
        SetTimer(hwnd, kAutoStart, 1000, nullptr);
    }
    if (!hidden) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
    }

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
