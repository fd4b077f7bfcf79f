// The server tools of the toolbar: the test page through the shell, the run time read in the ANSI
// code page, and the log copy handed to the log viewer.
#include "mainform_create_fixture.h"
#include "service/ServiceState.h"

namespace mainform_test {
namespace {

using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// Fixture for the toolbar's server tools. The hint set in the constructor shows up in the tool
// folder path, as the log-view test proves by finding it inside the viewer's parameters.
class ToolsTest : public MainFormTest {
protected:
    // The hint holds a space and non-ASCII characters, so the log paths built on toolFolder carry
    // both, and the viewer's argument has to stay one quoted piece.
    ToolsTest() { hint_ = "日志 工具"; }

    // Builds the main form with its refresh timer switched off, so no tick re-captions anything
    // during a test, and types the given port into the HTTP port box that the tools build their
    // URLs from.
    forms::TfrmServicesControlMain& Form(const std::string& port) {
        auto& form = CreateMainForm();
        form.tmr1.SetEnabled(false);
        form.edtHTTPPort.SetText(port);
        return form;
    }
    // The viewer is always handed the copy, never this log itself; the copy sits next to the log
    // with one more extension.
    std::string LogPath() const { return toolFolder + "log\\MorvantaServer.log"; }
    std::string CopyPath() const { return toolFolder + "log\\MorvantaServer.log.zzzz"; }
};

// The test page URL takes the port box text as it stands: "8080" gives ":8080", and an empty box
// leaves nothing after the colon. No check or HTTP request comes first, as the empty http record
// shows.
TEST_F(ToolsTest, TestPageOpensThroughTheShellAtThePortOfTheBox) {
    const struct {
        const char* port;
        const char* url;
    } cases[] = {
        {"8080", "http://127.0.0.1:8080/morvanta/test/"},
        {"", "http://127.0.0.1:/morvanta/test/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        // Cleared per pass so that a size of one counts only this pass's click.
        fakes.shell.calls.clear();
        auto& form = Form(c.port);
        form.btnTestServiceClick(form.btnTestService);
        ASSERT_EQ(fakes.shell.calls.size(), 1u);
        const auto& call = fakes.shell.calls[0];
        EXPECT_EQ(call.owner, static_cast<void*>(form.Handle()));
        EXPECT_EQ(call.verb, "open");
        EXPECT_EQ(call.file, c.url);
        EXPECT_EQ(call.parameters, "");
        EXPECT_EQ(call.folder, "");
        EXPECT_EQ(call.show, SW_SHOWNORMAL);
        EXPECT_TRUE(fakes.http.urls.empty());
        // The application is reset after each pass, before the next Form call builds another main
        // form.
        ui::Application::Instance().Reset();
    }
}

// The run-time answer arrives as raw bytes in the ANSI code page and is converted before it goes
// into the message box. An empty answer still gives a box, holding only the fixed prefix.
TEST_F(ToolsTest, RunTimeIsReadInTheAnsiCodePage) {
    const std::string url = "http://127.0.0.1:8080/morvanta/xservice/ServerRunTimeInfo";
    const struct {
        const char* answer;
        const char* message;
    } cases[] = {
        {"1\xCC\xEC" "2\xD0\xA1\xCA\xB1" "3\xB7\xD6\xD6\xD3", "服务已运行：1天2小时3分钟"},
        {"", "服务已运行："},
    };
    // One form serves both cases. Only the dialog and HTTP records are cleared on each pass, and
    // the scripted answer for the URL is replaced.
    auto& form = Form("8080");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs.calls.clear();
        fakes.http.urls.clear();
        // Answers are keyed by the exact URL, which is built from the 8080 in the port box.
        fakes.http.answers[url] = c.answer;
        form.btnShowRunTimeInfoClick(form.btnShowRunTimeInfo);
        ASSERT_EQ(fakes.http.urls.size(), 1u);
        EXPECT_EQ(fakes.http.urls[0], url);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].text, c.message);
        EXPECT_EQ(dialogs.calls[0].caption, "服务监控工具");
        // MB_TYPEMASK compares only the button group, so any icon flag the tool adds does not
        // matter; the box must offer OK alone.
        EXPECT_EQ(dialogs.calls[0].flags & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    }
}

// The flush request is sent only when the status caption equals the listening text for the port in
// the box. The log is then copied over any earlier copy, and the viewer is started with the copy's
// path in double quotes.
TEST_F(ToolsTest, LogViewFlushesOnlyWhileListeningThenCopiesAndStartsTheViewer) {
    const std::string flushUrl = "http://127.0.0.1:8080/morvanta/xservice/xlis/FlushLogsToFile";
    auto& form = Form("8080");
    ASSERT_TRUE(WriteFileBytes(LogPath(), "first log\r\n"));

    // The caption is set by hand because the timer that would refresh it is off.
    form.lblTips.SetCaption(service::ListeningText("8080"));
    form.btnLogViewClick(form.btnLogView);

    ASSERT_EQ(fakes.http.urls.size(), 1u);
    EXPECT_EQ(fakes.http.urls[0], flushUrl);
    EXPECT_EQ(ReadFileBytes(CopyPath()), "first log\r\n");
    ASSERT_EQ(fakes.shell.calls.size(), 1u);
    const auto& call = fakes.shell.calls[0];
    EXPECT_EQ(call.owner, static_cast<void*>(form.Handle()));
    EXPECT_EQ(call.verb, "open");
    EXPECT_EQ(call.file, "LogViewer.exe");
    EXPECT_EQ(call.parameters, "\"" + CopyPath() + "\"");
    EXPECT_NE(call.parameters.find("日志 工具"), std::string::npos);
    EXPECT_EQ(call.folder, "");
    EXPECT_EQ(call.show, SW_SHOWNORMAL);

    // Stopped, or listening on another port than the box's: no request, the copy is replaced.
    const std::string otherStates[] = {std::string(service::kStoppedText), std::string(service::kNotInstalledText),
                                       service::ListeningText("80")};
    // The states covered are stopped, not installed, and listening on port 80 while the box says
    // 8080. None of them sends a flush, yet the copy is still rewritten and the viewer still
    // started.
    for (const std::string& caption : otherStates) {
        SCOPED_TRACE(caption);
        fakes.http.urls.clear();
        fakes.shell.calls.clear();
        // The log text differs per caption, so an equal copy proves it was rewritten in this pass.
        ASSERT_TRUE(WriteFileBytes(LogPath(), "log while " + caption));
        form.lblTips.SetCaption(caption);
        form.btnLogViewClick(form.btnLogView);
        EXPECT_TRUE(fakes.http.urls.empty());
        EXPECT_EQ(ReadFileBytes(CopyPath()), "log while " + caption);
        ASSERT_EQ(fakes.shell.calls.size(), 1u);
        EXPECT_EQ(fakes.shell.calls[0].parameters, "\"" + CopyPath() + "\"");
    }
}

// Without a log, the copy is left as it is, whether absent or present. The viewer is started
// either way, with the same quoted path.
TEST_F(ToolsTest, MissingLogKeepsAnEarlierCopyAndStillStartsTheViewer) {
    auto& form = Form("8080");
    form.lblTips.SetCaption(std::string(service::kStoppedText));

    form.btnLogViewClick(form.btnLogView);  // neither log nor copy
    EXPECT_FALSE(FileExists(CopyPath()));
    ASSERT_EQ(fakes.shell.calls.size(), 1u);
    EXPECT_EQ(fakes.shell.calls[0].parameters, "\"" + CopyPath() + "\"");

    // A copy written by hand must survive a click while the log is still missing.
    ASSERT_TRUE(WriteFileBytes(CopyPath(), "earlier copy"));
    form.btnLogViewClick(form.btnLogView);
    EXPECT_EQ(ReadFileBytes(CopyPath()), "earlier copy");
    EXPECT_EQ(fakes.shell.calls.size(), 2u);
}

}  // namespace
}  // namespace mainform_test
