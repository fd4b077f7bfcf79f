// The main window in-process: a tool folder and a separate current folder under a temporary folder,
// recording fakes of the outside effects and of the message boxes, and the window created the way
// the application creates it.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "forms/MainForm.h"
#include "platform/Text.h"
#include "support/FakeDialogs.h"
#include "support/FakeEnvironment.h"
#include "support/Files.h"
#include "ui/Application.h"

namespace mainform_test {

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::make_unique<testing_support::TempFolder>(hint_);
        toolFolder = root_->Path() + "\\tool\\";
        currentFolder = root_->Path() + "\\cwd\\";
        ASSERT_TRUE(CreateDirectoryW(platform::Widen(toolFolder).c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(platform::Widen(currentFolder).c_str(), nullptr));
        wchar_t old[MAX_PATH * 2];
        GetCurrentDirectoryW(MAX_PATH * 2, old);
        oldCurrentFolder_ = old;
        ASSERT_TRUE(SetCurrentDirectoryW(platform::Widen(currentFolder).c_str()));
        auto& app = ui::Application::Instance();
        app.SetTitle("服务监控工具");
        app.SetDialogs(&dialogs);
    }

    void TearDown() override {
        auto& app = ui::Application::Instance();
        app.Reset();
        app.SetDialogs(nullptr);
        SetCurrentDirectoryW(oldCurrentFolder_.c_str());
        root_.reset();
    }

    // Builds the window and runs its creation handler, errors going to the error box.
    forms::TfrmServicesControlMain& CreateMainForm() {
        forms::Environment env = fakes.Make(toolFolder);
        env.windowsVersion = windowsVersion;
        env.timeSeparator = timeSeparator;
        return *ui::Application::Instance().CreateForm<forms::TfrmServicesControlMain>(env);
    }

    void WriteCurrentFile(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(testing_support::WriteFileBytes(currentFolder + name, bytes));
    }

    std::string hint_ = "主窗口";
    std::string toolFolder;     // ends in a backslash
    std::string currentFolder;  // ends in a backslash
    std::optional<service::WindowsVersion> windowsVersion;
    std::optional<std::string> timeSeparator;  // empty: the regional settings of the test's prefix
    testing_support::FakeEnvironment fakes;
    testing_support::FakeDialogs dialogs;

private:
    std::unique_ptr<testing_support::TempFolder> root_;
    std::wstring oldCurrentFolder_;
};

}  // namespace mainform_test
