// Entry point of 服务监控工具.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    MessageBoxW(nullptr, L"服务监控工具", L"服务监控工具", MB_OK);
    return 0;
}
