// The configuration saves of the real program under Wine, against the companion server stand-in: an
// options save writes the file the stand-in starts from; a database save removes a deleted
// connection from the file and its reload request reaches the running stand-in.
#include <windows.h>

#include <string>

#include "config/ConfigFile.h"
#include "config/IniText.h"
#include "forms/MainForm.h"
#include "serverapi/HttpClient.h"
#include "support/E2eTest.h"

namespace {

using namespace testing_support;

HWND Control(HWND main, int id) {
    HWND control = FindChildById(main, id);
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

// Waits for the box, checks its text and caption, and presses its button.
void Answer(DWORD pid, const std::string& text, int button) {
    HWND box = WaitMessageBox(pid);
    ASSERT_NE(box, nullptr) << "no message box with " << text;
    EXPECT_EQ(MessageBoxText(box), text);
    EXPECT_EQ(MessageBoxCaption(box), "提示");
    EXPECT_TRUE(AnswerMessageBox(box, button));
}

std::string IniText(const std::string& folder) {
    return config::ReadWholeTextFile(JoinPath(folder, "MorvantaServer.ini"));
}

bool Logged(const std::string& folder, const std::string& requestLine) {
    for (const std::string& line : ReadRequestLog(folder))
        if (line == requestLine) return true;
    return false;
}

class ConfigSaveTest : public E2eTest {};

TEST_F(ConfigSaveTest, OptionsSaveWritesTheFileTheServerStartsFrom) {
    PrepareFolder();
    // AutoStart off, so that the watchdog leaves the stopped service alone.
    ASSERT_TRUE(WriteFileBytes(JoinPath(Folder(), "MorvantaServer.ini"),
                               "[ServerConfig]\r\nHTTPPort=18331\r\nRecordLogs=True\r\nAutoStart=False\r\n"));
    ASSERT_TRUE(InstallStandIn(Folder()));
    Process& tool = StartTool();
    HWND main = WaitToolMainWindow(tool.Pid());
    ASSERT_NE(main, nullptr);
    HWND port = Control(main, forms::ids::kEdtHTTPPort);
    HWND save = Control(main, forms::ids::kBtnSaveOptions);
    ASSERT_TRUE(port && save);
    ASSERT_EQ(GetText(port), "18331");
    ASSERT_TRUE(WaitUntil([&] { return IsEnabledWindow(save); }));

    ASSERT_TRUE(SetText(port, "18332"));
    Click(save);
    Answer(tool.Pid(), "保存成功！", IDOK);

    const std::string text = IniText(Folder());
    EXPECT_EQ(config::IniTextFindValue(text, "ServerConfig", "HTTPPort"), "18332");
    EXPECT_EQ(config::IniTextFindValue(text, "ServerConfig", "RecordLogs"), "-1");
    EXPECT_EQ(config::IniTextFindValue(text, "ServerConfig", "AutoStart"), "0");

    // The stand-in reads the new port from the file when it starts.
    RunNet("start");
    ASSERT_TRUE(WaitServiceState(SERVICE_RUNNING));
    serverapi::WinHttpClient http;
    std::string page = WaitFor([&] { return http.Get("http://127.0.0.1:18332/morvanta/test/"); });
    EXPECT_NE(page.find("MorvantaServer 测试页"), std::string::npos) << page;
    EXPECT_TRUE(Logged(Folder(), "GET /morvanta/test/ HTTP/1.1"));
}

TEST_F(ConfigSaveTest, DatabaseSaveRemovesTheDeletedConnectionAndAsksTheServerToReload) {
    PrepareFolder();
    // In the ANSI code page, as the tool and the server keep the file.
    ASSERT_TRUE(WriteFileBytes(JoinPath(Folder(), "MorvantaServer.ini"), config::Utf8ToAnsiText(
                               "[ServerConfig]\r\nHTTPPort=18333\r\nRecordLogs=True\r\nAutoStart=False\r\n"
                               "[1]\r\nName=甲库\r\nType=MSSQL\r\nServer=.\r\nDataBase=a\r\nUser=sa\r\nPassWord=cHc=\r\n"
                               "[2]\r\nName=乙库\r\nType=Ora\r\nServer=.\r\nDataBase=b\r\nUser=u\r\nPassWord=\r\n")));
    InstallAndStartServer(18333);
    ASSERT_FALSE(HasFatalFailure());
    Process& tool = StartTool();
    HWND main = WaitToolMainWindow(tool.Pid());
    ASSERT_NE(main, nullptr);
    HWND remove = Control(main, forms::ids::kBtnDeleteDB);
    HWND save = Control(main, forms::ids::kBtnSave);
    ASSERT_TRUE(remove && save);

    // The label shows the configured port from the first state refresh on, a second after the start;
    // the list timer's load of the grid (100 ms) has run by then, leaving connection 1 current.
    HWND tips = Control(main, forms::ids::kLblTips);
    ASSERT_TRUE(WaitUntil([&] { return GetText(tips) == "服务正在监听... 端口:18333"; }, std::chrono::seconds(20)))
        << GetText(tips);
    Click(remove);
    Answer(tool.Pid(), "是否删除当前行数据库连接配置？", IDYES);
    Click(save);
    Answer(tool.Pid(), "保存成功！", IDOK);

    const std::string text = IniText(Folder());
    EXPECT_EQ(text.find("[1]"), std::string::npos) << text;
    EXPECT_EQ(config::IniTextFindValue(text, "2", "Name"), "乙库");
    EXPECT_EQ(config::IniTextFindValue(text, "ServerConfig", "HTTPPort"), "18333");
    EXPECT_TRUE(WaitUntil([&] { return Logged(Folder(), "GET /morvanta/getserverconfigfromini/ HTTP/1.1"); }));
}

// The real program on real files: a connection save keeps a stored password that is no Base64 and
// the bytes of a name saved as UTF-8 without a mark, and keeps a section another program added to
// the file after the tool had read it.
TEST_F(ConfigSaveTest, DatabaseSaveKeepsWhatItDidNotChangeAndWhatAnotherProgramAdded) {
    PrepareFolder();
    const std::string file = JoinPath(Folder(), "MorvantaServer.ini");
    const std::string connection =
        "[1]\r\nName=中文连接名\r\nType=MSSQL\r\nServer=.\r\nDataBase=a\r\nUser=sa\r\nPassWord=123456\r\n";
    ASSERT_TRUE(WriteFileBytes(file, "[ServerConfig]\r\nHTTPPort=18334\r\nRecordLogs=True\r\nAutoStart=False\r\n" +
                                         connection));
    Process& tool = StartTool();
    HWND main = WaitToolMainWindow(tool.Pid());
    ASSERT_NE(main, nullptr);
    HWND save = Control(main, forms::ids::kBtnSave);
    ASSERT_TRUE(save);
    // The list timer loads the grid 100 ms after the window is created; give it ample time.
    Sleep(1500);

    const std::string outside = "[ServerConfig]\r\nHTTPPort=18334\r\nRecordLogs=True\r\nAutoStart=False\r\n" +
                                connection + "[Outside]\r\nAdded=1\r\n";
    ASSERT_TRUE(WriteFileBytes(file, outside));
    Click(save);
    Answer(tool.Pid(), "保存成功！", IDOK);
    EXPECT_EQ(ReadFileBytes(file), outside);
}

}  // namespace
