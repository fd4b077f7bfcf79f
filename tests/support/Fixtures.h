// The fixtures: what they are called, what they answer, and copying them next to a tool under test.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// What the tool writes when it starts: the default configuration file (in the current folder) and the
// working folders (under its own folder).
inline constexpr char kDefaultConfigFile[] =
    "[ServerConfig]\r\nHTTPPort=80\r\nHTTPSPort=443\r\nWebSocketPort=8888\r\nWebServicePort=8080\r\n"
    "RecordLogs=True\r\nAutoStart=True\r\n";
inline const char* const kToolWorkingFolders[] = {
    "log", "SysInfo\\ServiceSQL", "客户端自动升级文件", "客户端自动升级文件\\所有站点",
    "客户端自动升级文件\\按站点类型", "CrossPlatform\\templates",
};

inline constexpr char kServiceName[] = "_MorvantaServices";
inline constexpr char kServerExe[] = "MorvantaServer.exe";     // the companion server stand-in
inline constexpr char kLogViewerExe[] = "LogViewer.exe";       // the log viewer stand-in
inline constexpr char kToolExeName[] = "MorvantaServicesControl.exe";
inline constexpr char kServerVersion[] = "2.5.7.1";            // FILEVERSION of the stand-in

// Files the stand-in writes in its own folder.
inline constexpr char kRequestLog[] = "requests.log";           // one line per request received
inline constexpr char kServerErrorLog[] = "server-errors.log";  // e.g. the port could not be bound
inline constexpr char kServerLog[] = "log\\MorvantaServer.log"; // appended by FlushLogsToFile
inline constexpr char kErrorMarker[] = "MorvantaServer.error";
// Written by the LogViewer stand-in next to itself: its arguments (argv[1..]) one per line, UTF-8,
// and its whole command line.
inline constexpr char kLogViewerArgs[] = "logviewer-args.txt";
inline constexpr char kLogViewerCmdLine[] = "logviewer-cmdline.txt";

// A path of the stand-in's own: writes MorvantaServer.error in its folder, answers "OK".
inline constexpr char kWriteErrorMarkerPath[] = "/fixture/write-error-marker";
// A path of the stand-in's own: answers status 404 with the body "没有这个路径" (UTF-8).
inline constexpr char kNotFoundPath[] = "/fixture/not-found";

// What the stand-in answers (UTF-8 unless said otherwise); <name> is the adll argument as received
// (percent escapes decoded).
//   /morvanta/xservice/xms?adll=<name>...         "加载成功: <name>"
//   /morvanta/xservice/xmsorm?adll=<name>...      "ORM加载成功: <name>"
//   /morvanta/xservice/xmsunload?adll=<name>      "卸载成功: <name>"
//   /morvanta/xservice/xmsormunload?adll=<name>   "ORM卸载成功: <name>"
//   /morvanta/xservice/ServerRunTimeInfo          kRunTimeAnswerUtf8, sent in code page 936
//   /morvanta/getserverconfigfromini/             "配置已重新读取", after re-reading the ini
//   /morvanta/xservice/xlis/FlushLogsToFile       "OK", after appending a line to log\MorvantaServer.log
//   /morvanta/test/                               a small HTML page holding "MorvantaServer 测试页"
//   any other path                                404 with "没有这个路径"
inline constexpr char kLoadAnswerPrefix[] = "加载成功: ";
inline constexpr char kOrmLoadAnswerPrefix[] = "ORM加载成功: ";
inline constexpr char kUnloadAnswerPrefix[] = "卸载成功: ";
inline constexpr char kOrmUnloadAnswerPrefix[] = "ORM卸载成功: ";
inline constexpr char kReloadAnswer[] = "配置已重新读取";
inline constexpr char kRunTimeAnswerUtf8[] = "1天2小时3分钟";
// kRunTimeAnswerUtf8 as the bytes the stand-in sends (GBK).
inline constexpr char kRunTimeAnswerGbk[] = "1\xCC\xEC" "2\xD0\xA1\xCA\xB1" "3\xB7\xD6\xD6\xD3";

// The plug-in fixtures and the Comments of their version resources, as UTF-8.
struct PluginFixture {
    const char* fileName;
    const char* comments;   // nullptr: no version resource
    bool listed;            // its name begins with "_"
    bool orm;               // its lower-cased name contains "_orm_"
};
// _Ascii.dll        "Plain ASCII plug-in"
// _Chinese.dll      "库存管理插件" (string table 080403a8, so 936 bytes through an ANSI reader)
// _Padded.dll       "   padded comment   " (blanks around it)
// _Long.dll         300 ASCII bytes: "0123456789" thirty times
// _NoVersion.dll    no version resource
// _ORM_Stock.dll    "ORM 库存" (an ORM plug-in)
// NotAPlugin.dll    "not listed" (its name does not begin with "_")
const std::vector<PluginFixture>& PluginFixtures();

// Copies every fixture (stand-in, LogViewer stand-in, every plug-in DLL) into the folder.
// Throws std::runtime_error naming the file when a copy fails.
void CopyFixtures(const std::string& folder);
// Copies only the companion server stand-in.
void CopyServerStandIn(const std::string& folder);
// Copies the built tool into the folder (the tool's folder is that of its executable).
void CopyTool(const std::string& folder);

// Writes a MorvantaServer.ini with [ServerConfig] HTTPPort=<port> (and nothing else) into the
// folder; the stand-in reads it there. Enough for the stand-in; the tool fills in the rest.
void WriteServerIni(const std::string& folder, int httpPort);

// The request lines the stand-in received (e.g. "GET /morvanta/test/ HTTP/1.1"), in order.
std::vector<std::string> ReadRequestLog(const std::string& serverFolder);

}  // namespace testing_support
