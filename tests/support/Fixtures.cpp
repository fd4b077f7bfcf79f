// Copying the fixtures and the tool next to each other, and reading what the stand-in recorded.
#include "support/Fixtures.h"

#include <windows.h>

#include <stdexcept>

#include "platform/Text.h"
#include "support/Files.h"

namespace testing_support {

using platform::Widen;

// The table is built once, on the first call. The fields are fileName, comments, listed and orm.
// Only names beginning with "_" are listed, only _ORM_Stock.dll is orm, and _NoVersion.dll has no
// comments.
const std::vector<PluginFixture>& PluginFixtures() {
    static const std::vector<PluginFixture> fixtures = {
        {"_Ascii.dll", "Plain ASCII plug-in", true, false},
        {"_Chinese.dll", "库存管理插件", true, false},
        {"_Padded.dll", "   padded comment   ", true, false},
        {"_Long.dll",
         "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789",
         true, false},
        {"_NoVersion.dll", nullptr, true, false},
        {"_ORM_Stock.dll", "ORM 库存", true, true},
        {"NotAPlugin.dll", "not listed", false, false},
    };
    return fixtures;
}

namespace {

// FALSE lets CopyFileW overwrite an existing target. A failure throws with both paths and
// GetLastError.
void CopyOne(const std::string& fromFolder, const std::string& name, const std::string& toFolder) {
    std::string from = JoinPath(fromFolder, name);
    std::string to = JoinPath(toFolder, name);
    if (!CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE)) {
        throw std::runtime_error("cannot copy " + from + " to " + to + ", error " + std::to_string(GetLastError()));
    }
}

}  // namespace

void CopyServerStandIn(const std::string& folder) { CopyOne(FixturesDir(), kServerExe, folder); }

// The server goes first, then the log viewer, then every plug-in, NotAPlugin.dll included. The
// first failure throws and leaves the earlier copies in place.
void CopyFixtures(const std::string& folder) {
    CopyOne(FixturesDir(), kServerExe, folder);
    CopyOne(FixturesDir(), kLogViewerExe, folder);
    for (const auto& plugin : PluginFixtures()) CopyOne(FixturesDir(), plugin.fileName, folder);
}

// The tool comes from BinaryDir(), not from FixturesDir().
void CopyTool(const std::string& folder) { CopyOne(BinaryDir(), kToolExeName, folder); }

// The file uses CRLF line breaks and replaces any existing MorvantaServer.ini. A failed write
// throws.
void WriteServerIni(const std::string& folder, int httpPort) {
    std::string text = "[ServerConfig]\r\nHTTPPort=" + std::to_string(httpPort) + "\r\n";
    if (!WriteFileBytes(JoinPath(folder, "MorvantaServer.ini"), text)) {
        throw std::runtime_error("cannot write MorvantaServer.ini in " + folder);
    }
}

// A missing log gives an empty vector, through ReadLines.
std::vector<std::string> ReadRequestLog(const std::string& serverFolder) {
    return ReadLines(JoinPath(serverFolder, kRequestLog));
}

}  // namespace testing_support
