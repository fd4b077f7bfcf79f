// Times one load and one save of a configuration file as the tool does them ("tool FILE"), or the
// same keys read through the system's INI reader ("floor FILE"). Prints the milliseconds taken.
// The tool's configuration code is reached only through the few calls below, so that a change of
// its entry points is met here and nowhere else.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/ConfigDocument.h"
#include "config/DBConnections.h"
#include "config/IniText.h"

namespace {

const char* const kServerKeys[] = {"HTTPPort", "HTTPSPort", "WebSocketPort", "RecordLogs", "AutoStart",
                                   "ReportImageURL"};
const char* const kConnectionKeys[] = {"Name", "Type", "Server", "DataBase", "User", "PassWord"};
constexpr int kConnectionSlots = 100;

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::wstring Wide(const char* s) {
    std::wstring w;
    while (*s) w += static_cast<wchar_t>(*s++);
    return w;
}

// ---- The tool's own code -------------------------------------------------------------------------

int Tool(const std::string& file) {
    const double t0 = Now();
    config::ConfigDocument doc(file);
    doc.LoadOrCreateDefault();
    size_t checksum = 0;
    for (const char* key : kServerKeys) checksum += config::IniTextFindValue(doc.Text(), "ServerConfig", key).size();
    std::vector<config::DBConnectionRow> rows = config::ReadDBConnections(doc.Text());
    const double t1 = Now();
    // The database page's save with one edited cell, so that the file is really written (a save that
    // changes nothing writes nothing).
    if (!rows.empty()) rows.front().server += "-bench";
    const auto result = doc.Save(config::DBConnectionChanges(rows));
    const double t2 = Now();
    std::printf("load=%.3f save=%.3f total=%.3f rows=%zu bytes=%zu written=%d check=%zu\n", t1 - t0, t2 - t1, t2 - t0,
                rows.size(), doc.Bytes().size(), result.ok() ? 1 : 0, checksum);
    return 0;
}

// ---- The system's reader -------------------------------------------------------------------------

std::wstring Read(const std::wstring& file, const std::wstring& section, const char* key) {
    wchar_t buffer[4096];
    const DWORD n = GetPrivateProfileStringW(section.c_str(), Wide(key).c_str(), L"", buffer, 4096, file.c_str());
    return std::wstring(buffer, n);
}

int Floor(const std::string& file) {
    wchar_t full[MAX_PATH];
    GetFullPathNameW(Wide(file.c_str()).c_str(), MAX_PATH, full, nullptr);
    const std::wstring path = full;
    const double t0 = Now();
    size_t checksum = 0, rows = 0;
    for (const char* key : kServerKeys) checksum += Read(path, L"ServerConfig", key).size();
    for (int i = 0; i < kConnectionSlots; ++i) {
        const std::wstring section = std::to_wstring(i);
        if (Read(path, section, "Name").empty()) continue;
        ++rows;
        for (int k = 1; k < 6; ++k) checksum += Read(path, section, kConnectionKeys[k]).size();
    }
    const double t1 = Now();
    std::printf("read=%.3f rows=%zu check=%zu\n", t1 - t0, rows, checksum);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_config tool|floor FILE\n");
        return 2;
    }
    const std::string mode = argv[1];
    return mode == "tool" ? Tool(argv[2]) : Floor(argv[2]);
}
