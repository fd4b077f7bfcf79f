// The executable carries an icon of its own (the window, the taskbar and the notification area show
// the first icon resource).
#include <windows.h>
#include <shellapi.h>

#include "platform/Text.h"
#include "support/E2eTest.h"

namespace {

using namespace testing_support;

class AppIconTest : public E2eTest {};

TEST_F(AppIconTest, TheToolCarriesAnIconOfItsOwn) {
    PrepareFolder();
    const std::wstring exe = platform::Widen(JoinPath(Folder(), kToolExeName));
    EXPECT_GE(ExtractIconExW(exe.c_str(), -1, nullptr, nullptr, 0), 1u);
    HICON large = nullptr, small = nullptr;
    ExtractIconExW(exe.c_str(), 0, &large, &small, 1);
    EXPECT_NE(large, nullptr);
    EXPECT_NE(small, nullptr);
    if (large) DestroyIcon(large);
    if (small) DestroyIcon(small);
}

}  // namespace
