// The base of whole-program tests: a temporary folder per test with the tool and the fixtures, the
// processes the test starts, the service; everything is ended and removed in TearDown, pass or fail.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/Process.h"
#include "support/Screenshot.h"
#include "support/Service.h"
#include "support/Wait.h"
#include "support/Windows.h"

namespace testing_support {

// The tool's main window in the process (visible, its caption set by the caption rule), or null.
HWND ToolMainWindow(DWORD pid);
// The same, waiting up to 20 s for it and then for the windows of its pages; null when it did not come.
HWND WaitToolMainWindow(DWORD pid);

class E2eTest : public ::testing::Test {
protected:
    // Creates Folder() (named after the test, plus `hint`, e.g. Chinese characters) and removes a
    // left-over service. Override and call the base first to add steps.
    void SetUp() override;
    // Saves a screenshot to ScreenshotPath(<suite>.<test>) when the test failed, then ends every
    // process started here and every process running from Folder(), removes the service, and
    // removes the folder.
    void TearDown() override;

    // The folder's name gets this added (call before SetUp, e.g. in the derived constructor).
    void SetFolderHint(std::string hint) { hint_ = std::move(hint); }
    const std::string& Folder() const { return folder_->Path(); }

    // Copies the tool and every fixture into Folder() (idempotent).
    void PrepareFolder();
    // Starts the tool copied into `folder` (default Folder(); copied there first when missing) with
    // `folder` as its current folder; `currentFolder` differs when given.
    Process& StartTool(const std::string& folder = {}, const std::string& currentFolder = {});

    // Installs the stand-in from Folder() (copying the fixtures there when missing), starts it with `net start` and waits
    // for RUNNING; fails the test (ASSERT-style: check HasFatalFailure) when it does not come up.
    // Writes a MorvantaServer.ini with HTTPPort=port when Folder() has none; a file already there
    // (e.g. one the tool wrote, or a test's own) is left as it is.
    void InstallAndStartServer(int port);

    ProcessSet processes;

private:
    std::string hint_;
    std::unique_ptr<TempFolder> folder_;
    std::unique_ptr<ServiceGuard> service_;
};

}  // namespace testing_support
