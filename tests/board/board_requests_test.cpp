// The bytes each command puts on the wire, as the board receives them over a real pty.

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "board.h"
#include "scripted_peer.h"
#include "serial_journal.h"

namespace kelvo {
namespace {

using testing::Bytes;
using testing::ScriptedPeer;
using testing::SerialJournal;

struct RequestCase {
    const char* name;
    std::function<void(ComPort&)> command;
    Bytes wire;
};

void PrintTo(const RequestCase& c, std::ostream* out) {
    *out << c.name;
}

class BoardRequestTest : public ::testing::TestWithParam<RequestCase> {};

// WaitForBytes waits for the expected count, and Received is then compared in full, so an extra
// byte fails as a missing one does. The journal is made before the port is opened so that it sees
// the opening.
TEST_P(BoardRequestTest, PutsExactlyTheseBytesOnTheWireInOneOpening) {
    SerialJournal journal;
    ScriptedPeer peer;
    ComPort port;
    ASSERT_TRUE(OpenComPort(port, peer.DevicePath()));
    GetParam().command(port);
    CloseComPort(port);
    ASSERT_TRUE(peer.WaitForBytes(GetParam().wire.size()));
    EXPECT_EQ(peer.Received(), GetParam().wire);
    ASSERT_EQ(journal.Openings().size(), 1u);
    EXPECT_EQ(journal.Openings()[0].reads, 0) << "a command without a reply never waits";
}

// Each row pairs a command with its full request. A DAC command begins with V 0, then sends the
// mode with the levels that mode uses: none for 0, one for 1, two for 3. Mode and reference go out
// as their low byte, so mode 0x100 counts as 0. The time is four bytes, high byte first: 86399 is
// 0x0001517F. An LCD text of fewer than two lines is filled up with lines of one space, 0x20,
// whereas an empty line that was given sends just its 0x0A.
const RequestCase kRequests[] = {
    {"quit", [](ComPort& p) { BoardQuit(p); }, {0x51}},
    {"led1_on_led2_off",
     [](ComPort& p) {
         // The digit after L is text: 0 and 1 switch LED1 on and off, 2 and 3 do the same for
         // LED2, so this pair sends 0x30 and 0x33.
         BoardSetLed1(p, true);
         BoardSetLed2(p, false);
     },
     {0x4C, 0x30, 0x4C, 0x33}},
    {"led1_off_led2_on",
     [](ComPort& p) {
         BoardSetLed1(p, false);
         BoardSetLed2(p, true);
     },
     {0x4C, 0x31, 0x4C, 0x32}},
    {"adc_reference_intref", [](ComPort& p) { BoardSetAdcRef(p, 2); }, {0x41, 0x46, 0x02}},
    {"adc_reference_low_byte_only",
     [](ComPort& p) { BoardSetAdcRef(p, 0x101); },
     {0x41, 0x46, 0x01}},
    {"dac_off_ignores_levels",
     [](ComPort& p) { BoardSetDac(p, 0, 0x80, 0xFF); },
     {0x56, 0x00, 0x56, 0x00}},
    {"dac_steady_level",
     [](ComPort& p) { BoardSetDac(p, 1, 0x80, 0xFF); },
     {0x56, 0x00, 0x56, 0x01, 0x80}},
    {"dac_triangle",
     [](ComPort& p) { BoardSetDac(p, 3, 0x10, 0xF0); },
     {0x56, 0x00, 0x56, 0x03, 0x10, 0xF0}},
    {"dac_mode_tested_on_its_low_byte",
     [](ComPort& p) { BoardSetDac(p, 0x100, 1, 2); },
     {0x56, 0x00, 0x56, 0x00}},
    {"lcd_no_lines", [](ComPort& p) { BoardWriteLcd(p, {}); }, {0x44, 0x20, 0x0A, 0x20, 0x0A}},
    {"lcd_one_line",
     [](ComPort& p) { BoardWriteLcd(p, {"Hi"}); },
     {0x44, 0x48, 0x69, 0x0A, 0x20, 0x0A}},
    {"lcd_one_empty_line", [](ComPort& p) { BoardWriteLcd(p, {""}); }, {0x44, 0x0A, 0x20, 0x0A}},
    {"lcd_three_lines_sent_whole",
     [](ComPort& p) {
         BoardWriteLcd(p, {"ab", "", "c"});
     },
     {0x44, 0x61, 0x62, 0x0A, 0x0A, 0x63, 0x0A}},
    {"lcd_cyrillic_as_windows_1251",
     [](ComPort& p) {
         // The letters of the first line lie in the block from 0xC0 to 0xFF, but Ё, ё and № have
         // places of their own below it: 0xA8, 0xB8 and 0xB9.
         BoardWriteLcd(p, {"Привет", "Ёё№"});
     },
     {0x44, 0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, 0x0A, 0xA8, 0xB8, 0xB9, 0x0A}},
    {"lcd_unmappable_character_as_question_mark",
     [](ComPort& p) {
         BoardWriteLcd(p, {"a✓b", "日"});
     },
     {0x44, 0x61, 0x3F, 0x62, 0x0A, 0x3F, 0x0A}},
    {"time_midnight", [](ComPort& p) { BoardSetTimeOfDay(p, 0); }, {0x54, 0x00, 0x00, 0x00, 0x00}},
    {"time_last_second",
     [](ComPort& p) { BoardSetTimeOfDay(p, 86399); },
     {0x54, 0x00, 0x01, 0x51, 0x7F}},
    {"time_noon", [](ComPort& p) { BoardSetTimeOfDay(p, 43200); }, {0x54, 0x00, 0x00, 0xA8, 0xC0}},
    {"write_ports",
     [](ComPort& p) {
         BoardWritePorts(p, {0x01, 0x02, 0x03, 0x04}, {0x11, 0x12, 0x13, 0x14},
                         {0x21, 0x22, 0x23, 0x24});
     },
     {0x50, 0x57, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24}},
};

INSTANTIATE_TEST_SUITE_P(Commands, BoardRequestTest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

// The time of day is read from the local clock; the milliseconds are dropped.
class LocalTimeOfDay : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ; localtime_r need not look at the variable by
        // itself.
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
    // sys_days counts from midnight UTC, so the hours given here are UTC whatever TZ says.
    static std::chrono::system_clock::time_point At(int hours, int minutes, int seconds,
                                                    int milliseconds) {
        using namespace std::chrono;
        return sys_days(year(2026) / December / 16) + hours * 1h + minutes * 1min + seconds * 1s +
               milliseconds * 1ms;
    }
};

TEST_F(LocalTimeOfDay, CountsWholeSecondsSinceMidnight) {
    EXPECT_EQ(SecondsSinceLocalMidnight(At(0, 0, 0, 0)), 0u);
    // 23 * 3600 + 59 * 60 + 59 = 86399; rounding the 999 ms up would give 86400, which is no
    // second of the day.
    EXPECT_EQ(SecondsSinceLocalMidnight(At(23, 59, 59, 999)), 86399u);
    EXPECT_EQ(SecondsSinceLocalMidnight(At(12, 0, 0, 999)), 43200u);
}

TEST_F(LocalTimeOfDay, FollowsTheLocalTimeZone) {
    // In the POSIX form of TZ the sign counts westwards, so MSK-3 is three hours ahead of UTC:
    // 21:30 UTC is 00:30 on the next local day, 1800 seconds after midnight.
    setenv("TZ", "MSK-3", 1);
    tzset();
    EXPECT_EQ(SecondsSinceLocalMidnight(At(21, 30, 0, 0)), 30u * 60u);
}

// The clock is read before and after the command, and the value sent has to lie between the two.
// When midnight falls between them, as with 86399 before and 0 after, only the command byte is
// checked.
TEST(BoardSetTime, SendsTheClockNow) {
    ScriptedPeer peer;
    ComPort port;
    ASSERT_TRUE(OpenComPort(port, peer.DevicePath()));
    const std::uint32_t before = SecondsSinceLocalMidnight(std::chrono::system_clock::now());
    BoardSetTime(port);
    const std::uint32_t after = SecondsSinceLocalMidnight(std::chrono::system_clock::now());
    CloseComPort(port);
    ASSERT_TRUE(peer.WaitForBytes(5));
    const Bytes wire = peer.Received();
    EXPECT_EQ(wire[0], 0x54);
    const std::uint32_t sent = (std::uint32_t{wire[1]} << 24) | (std::uint32_t{wire[2]} << 16) |
                               (std::uint32_t{wire[3]} << 8) | wire[4];
    // Midnight may pass between the readings.
    if (after >= before) {
        EXPECT_GE(sent, before);
        EXPECT_LE(sent, after);
    }
}

}  // namespace
}  // namespace kelvo
