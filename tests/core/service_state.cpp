// The displayed state, its texts and control table, the status label's movement, the stopped-service
// watchdog's count and the restart request's text.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "service/ServiceState.h"
#include "support/Fakes.h"

using service::DisplayedState;
using testing_support::ScriptedServiceManager;

namespace {

// Counts UTF-8 code points by counting every byte that is not a continuation byte (10xxxxxx). A
// three-byte character therefore counts as 1.
size_t CodePoints(std::string_view utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

// The texts are compared byte for byte. kCloseCaptionIdle begins with 13 blanks, the same number
// as the code points of kListeningPrefix, which the check below fixes at 13.
TEST(ServiceState, TextsCharacterForCharacter) {
    EXPECT_EQ(service::kNotInstalledText, "服务未安装\xEF\xBC\x8C请安装服务");
    EXPECT_EQ(service::kStoppedText, "服务已安装\xEF\xBC\x8C但未启动");
    EXPECT_EQ(service::kListeningPrefix, "服务正在监听... 端口:");
    EXPECT_EQ(CodePoints(service::kListeningPrefix), 13u);
    EXPECT_EQ(service::kCloseCaptionIdle, std::string(13, ' ') + "关闭 \xE2\x9C\x96");
    EXPECT_EQ(service::kCloseCaptionListening, "服务后台运行 \xE2\x9C\x96");

    // Only Listening appends the port, and an empty port leaves the bare prefix. The other states
    // ignore the port text.
    EXPECT_EQ(service::StatusText(DisplayedState::Listening, "8080"), "服务正在监听... 端口:8080");
    EXPECT_EQ(service::StatusText(DisplayedState::Listening, ""), "服务正在监听... 端口:");
    EXPECT_EQ(service::StatusText(DisplayedState::NotInstalled, "8080"), service::kNotInstalledText);
    EXPECT_EQ(service::StatusText(DisplayedState::Stopped, "8080"), service::kStoppedText);
    // Only Listening has its own close caption; Stopped and NotInstalled share the idle one.
    EXPECT_EQ(service::CloseCaption(DisplayedState::Listening), service::kCloseCaptionListening);
    EXPECT_EQ(service::CloseCaption(DisplayedState::Stopped), service::kCloseCaptionIdle);
    EXPECT_EQ(service::CloseCaption(DisplayedState::NotInstalled), service::kCloseCaptionIdle);
}

// Rows are compared by index, so the order of kControlTable is part of what is tested.
TEST(ServiceState, ControlTable) {
    // Columns: not installed, listening, stopped ('y' enabled/shown, 'n' disabled/hidden), in the
    // order the refresh applies them.
    using C = service::StateControl;
    using P = service::StateProperty;
    const struct {
        C control;
        P property;
        const char* column;
    } rows[] = {
        {C::edtHTTPPort, P::Enabled, "yny"},    {C::edtHttpsPort, P::Enabled, "yny"},
        {C::edtWebsocketPort, P::Enabled, "yny"}, {C::chkRecordLogs, P::Enabled, "yny"},
        {C::chkAutoStart, P::Enabled, "yny"},   {C::btnSaveOptions, P::Enabled, "yny"},
        {C::btnInstall, P::Enabled, "ynn"},     {C::btnUninstall, P::Enabled, "nny"},
        {C::btnStart, P::Enabled, "nny"},       {C::btnStop, P::Enabled, "nyn"},
        {C::btnTestService, P::Enabled, "nyn"}, {C::btnLoadXMS, P::Enabled, "nyn"},
        {C::btnUnLoadXMS, P::Enabled, "nyn"},   {C::btnShowRunTimeInfo, P::Visible, "nyn"},
    };
    // This order matches the letters of each column string: not installed, listening, stopped.
    const DisplayedState states[] = {DisplayedState::NotInstalled, DisplayedState::Listening, DisplayedState::Stopped};
    // ASSERT stops the test before the loop could index past the shorter of the two tables.
    ASSERT_EQ(std::size(service::kControlTable), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const service::ControlRow& row = service::kControlTable[i];
        EXPECT_EQ(row.control, rows[i].control) << "row " << i;
        EXPECT_EQ(row.property, rows[i].property) << "row " << i;
        // In(state) must be true exactly where the column has 'y'.
        for (int s = 0; s < 3; ++s) EXPECT_EQ(row.In(states[s]), rows[i].column[s] == 'y') << "row " << i << " state " << s;
    }
}

// A first answer of 0 gives NotInstalled after one query. Any other first answer leads to a second
// query, and only 4 in that second answer gives Listening. Every other second answer gives
// Stopped, including 0 and 0xFFFFFFFF: {4, 0} ends Stopped and {2, 4} ends Listening.
TEST(ServiceState, RefreshQueriesOnceWhenNotInstalledAndLetsTheSecondAnswerDecide) {
    const struct {
        std::deque<uint32_t> answers;
        DisplayedState shown;
        size_t queries;
    } cases[] = {
        {{0}, DisplayedState::NotInstalled, 1},  // no answer
        {{4, 4}, DisplayedState::Listening, 2},  // running
        // Every other state, pending and paused ones included, and values Windows never reports.
        {{1, 1}, DisplayedState::Stopped, 2},
        {{2, 2}, DisplayedState::Stopped, 2},
        {{3, 3}, DisplayedState::Stopped, 2},
        {{5, 5}, DisplayedState::Stopped, 2},
        {{6, 6}, DisplayedState::Stopped, 2},
        {{7, 7}, DisplayedState::Stopped, 2},
        {{8, 8}, DisplayedState::Stopped, 2},
        {{0xFFFFFFFFu, 0xFFFFFFFFu}, DisplayedState::Stopped, 2},
        {{4, 1}, DisplayedState::Stopped, 2},    // stopped between the two queries
        {{2, 4}, DisplayedState::Listening, 2},  // came up between the two queries
        {{4, 0}, DisplayedState::Stopped, 2},    // removed between the two: not running is all that counts
    };
    for (const auto& c : cases) {
        // The fake pops one scripted answer per query, then answers with its state field, which is
        // 0 by default.
        ScriptedServiceManager scm(c.answers);
        // The first scripted answer is streamed to identify the failing case.
        EXPECT_EQ(service::QueryDisplayedState(scm), c.shown) << c.answers.front();
        ASSERT_EQ(scm.asked.size(), c.queries);
        // The fake records "machine|service"; the expected entry begins with "|", so the machine
        // name passed is empty.
        for (const auto& q : scm.asked) EXPECT_EQ(q, "|_MorvantaServices");
    }
}

// Starting at 8 with tag 0, each listening step moves 2 px right. Step 62 reaches 8 + 62 × 2 = 132
// and turns. Step 124 is back at 132 − 62 × 2 = 8.
TEST(ServiceState, LabelSweepsBetween8And132) {
    int left = 8;
    intptr_t tag = 0;
    std::vector<int> positions;
    for (int i = 0; i < 124; ++i) {
        const auto step = service::StepStatusLabel(left, tag, true);
        left = step.left;
        tag = step.tag;
        positions.push_back(left);
    }
    // 62 steps out to 132, 62 back to 8.
    EXPECT_EQ(positions[0], 10);
    EXPECT_EQ(positions[61], 132);
    EXPECT_EQ(positions[62], 130);
    EXPECT_EQ(positions[123], 8);
    // Reaching the left end resets the tag to 0, so the next sweep goes right again.
    EXPECT_EQ(tag, 0);
    for (int p : positions) {
        EXPECT_GE(p, 8);
        EXPECT_LE(p, 132);
    }
}

// A tag of 0 moves right and any non-zero tag moves left, 2 px per step. Arriving at 132 sets −1,
// and arriving at or below 8 sets 0, so 8 with −1 goes to 6 and turns. When not listening, left
// resets to 8 and the tag is kept.
TEST(ServiceState, LabelSteps) {
    const struct {
        int left;
        intptr_t tag;
        bool listening;
        int newLeft;
        intptr_t newTag;
    } cases[] = {
        {8, -1, true, 6, 0},      // a new listening period starting while the tag still says left
        {6, 0, true, 8, 0},
        {130, 0, true, 132, -1},  // the turn at the right
        {128, 0, true, 130, 0},
        {10, -1, true, 8, 0},     // the turn at the left
        {12, -1, true, 10, -1},
        {77, -1, false, 8, -1},   // not listening: back to 8, direction kept
        {77, 0, false, 8, 0},
        {50, 5, true, 48, 5},     // any non-zero tag moves left
    };
    // Each case is stepped once from its own starting left and tag, independently of the others.
    for (const auto& c : cases) {
        const auto step = service::StepStatusLabel(c.left, c.tag, c.listening);
        EXPECT_EQ(step.left, c.newLeft) << c.left << "/" << c.tag;
        EXPECT_EQ(step.tag, c.newTag) << c.left << "/" << c.tag;
    }
}

// While the switch is on and the service is stopped, the count rises by one per tick up to 5.
// After that, each such tick requests a start without raising the count further. With the switch
// off, the count is kept whatever the label shows. With the switch on and the service not stopped,
// the count resets to 0. Ticks 1 to 5 give counts 1 to 5, and tick 6 requests the first start.
TEST(ServiceState, StoppedServiceWatchdogCount) {
    // (switch on, label shows stopped) per tick -> (count after the tick, start command run).
    const struct {
        bool on;
        bool stopped;
        intptr_t count;
        bool start;
    } ticks[] = {
        {true, true, 1, false},  {true, true, 2, false},  {true, true, 3, false},  {true, true, 4, false},
        {true, true, 5, false},  {true, true, 5, true},   {true, true, 5, true},   {false, true, 5, false},
        {false, false, 5, false}, {true, true, 5, true},  {true, false, 0, false}, {true, true, 1, false},
        {false, false, 1, false}, {true, true, 2, false},
    };
    // The count is carried from tick to tick, so the expected values depend on the order of the
    // table.
    intptr_t count = 0;
    int tick = 0;
    for (const auto& t : ticks) {
        ++tick;
        const auto step = service::StepAutoStart(count, t.on, t.stopped);
        EXPECT_EQ(step.count, t.count) << "tick " << tick;
        EXPECT_EQ(step.runStart, t.start) << "tick " << tick;
        count = step.count;
    }
}

// The data is read as UTF-16LE, limited to cbData bytes, and stops at the first zero unit. An odd
// trailing byte is dropped. Unpaired surrogates become U+FFFD (EF BF BD). For example, "000" with
// cbData 5 reads two whole units and gives "00". Null data gives "".
TEST(ServiceState, RestartRequestText) {
    // The helper builds the little-endian bytes, low byte first for each UTF-16 unit.
    auto utf16 = [](std::u16string s) {
        std::vector<unsigned char> bytes;
        for (char16_t c : s) {
            bytes.push_back(static_cast<unsigned char>(c & 0xFF));
            bytes.push_back(static_cast<unsigned char>(c >> 8));
        }
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<unsigned char> data;
        std::size_t cbData;  // SIZE_MAX: the whole data
        const char* text;
    } cases[] = {
        {"terminated", utf16(std::u16string(u"00\0", 3)), SIZE_MAX, "00"},
        {"stops at the first zero", utf16(std::u16string(u"0\0" "0", 3)), SIZE_MAX, "0"},
        {"no terminator in cbData", utf16(u"00"), SIZE_MAX, "00"},
        {"cbData shorter than text", utf16(u"000"), 4, "00"},
        {"odd cbData ignores its last byte", utf16(u"000"), 5, "00"},
        {"one byte", utf16(u"0"), 1, ""},
        {"zero bytes", utf16(u"00"), 0, ""},
        {"empty text", utf16(std::u16string(1, u'\0')), SIZE_MAX, ""},
        {"chinese", utf16(std::u16string(u"重启\0", 3)), SIZE_MAX, "重启"},
        {"surrogate pair", utf16(u"\U0001F600"), SIZE_MAX, "\xF0\x9F\x98\x80"},
        {"lone surrogate", utf16(std::u16string(u"\xD800" "0", 2)), SIZE_MAX, "\xEF\xBF\xBD" "0"},
        {"pair cut by cbData", utf16(u"\U0001F600"), 2, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        // SIZE_MAX in a case means the whole data vector.
        const std::size_t cb = c.cbData == SIZE_MAX ? c.data.size() : c.cbData;
        // A heap copy of exactly cb bytes, so the sanitizer catches any read past cbData.
        std::vector<unsigned char> exact(c.data.begin(), c.data.begin() + static_cast<std::ptrdiff_t>(cb));
        // With cb 0 the exact copy is empty and may have no buffer, so the original vector's
        // non-null pointer is passed instead, checking a zero length with a real pointer.
        EXPECT_EQ(service::RestartRequestText(exact.empty() ? c.data.data() : exact.data(), cb), c.text) << c.name;
    }
    EXPECT_EQ(service::RestartRequestText(nullptr, 10), "");

    // An unaligned buffer.
    std::vector<unsigned char> shifted{0xAA, '0', 0, '0', 0, 0, 0};
    // Starting one byte into the vector gives an odd address, and the same two units must still
    // read as "00".
    EXPECT_EQ(service::RestartRequestText(shifted.data() + 1, 6), "00");
}

// Only the exact two-character text of ASCII zeros counts: blanks, other lengths and the letter O
// do not.
TEST(ServiceState, OnlyExactly00Restarts) {
    const struct {
        const char* text;
        bool restart;
    } cases[] = {{"00", true}, {"0", false}, {"000", false}, {"00 ", false}, {" 00", false}, {"", false}, {"OO", false}};
    for (const auto& c : cases) EXPECT_EQ(service::IsRestartCommand(c.text), c.restart) << "'" << c.text << "'";
}
