// The Win32 serial layer under Wine: ComPort and Board in a Windows program (board_probe),
// a scripted board on a real pty at the far end of COM1.

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "hex_text.h"
#include "scripted_peer.h"
#include "wine_session.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::Hex;
using testing::ScriptedPeer;
using testing::ToBytes;
using testing::WineSession;

const std::string kProbe = KELVO_WINDOWS_BIN "/board_probe.exe";

// One line of board_probe's output: the step, what it returned, its reads and its time.
struct ProbeStep {
    std::string name;
    std::vector<std::string> values;
    int reads = 0;
    int timeouts = 0;
    long ms = 0;
};

// Runs board_probe once and turns its output into steps: lines[0] is the opening of the port and
// lines[i + 1] belongs to steps[i]. A word without '=' is a returned value, the others are
// counters: "ports 1 0102 reads=12 timeouts=0 ms=3" gives two values and 12 reads. Counters a line
// lacks, such as the reads of the opening, stay 0.
std::vector<ProbeStep> Probe(const std::string& port, const std::vector<std::string>& steps) {
    std::vector<std::string> arguments = {port};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    const testing::Finished run = WineSession::Run(kProbe, arguments);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    std::vector<ProbeStep> lines;
    std::istringstream output(run.out);
    for (std::string line; std::getline(output, line);) {
        std::istringstream words(line);
        ProbeStep step;
        words >> step.name;
        for (std::string word; words >> word;) {
            const auto equals = word.find('=');
            const std::string key = word.substr(0, equals);
            if (equals == std::string::npos) {
                step.values.push_back(word);
            } else if (key == "reads") {
                step.reads = std::stoi(word.substr(equals + 1));
            } else if (key == "timeouts") {
                step.timeouts = std::stoi(word.substr(equals + 1));
            } else if (key == "ms") {
                step.ms = std::stol(word.substr(equals + 1));
            }
        }
        lines.push_back(step);
    }
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function must
    // return one. The resize then pads a short output with blank steps, so callers can index up to
    // steps.size() even after a failure.
    EXPECT_EQ(lines.size(), steps.size() + 1) << run.out << run.err;
    lines.resize(steps.size() + 1);
    return lines;
}

// Builds a text reply with a zero byte at its end: "KV" becomes 4B 56 00. The scripts use it for
// identity and crystal replies; register and ADC replies have a fixed length and no end byte.
Bytes Text(std::string_view cp1251) {
    Bytes bytes = ToBytes(cp1251);
    bytes.push_back(0);
    return bytes;
}

class BoardOnCom1 : public ::testing::Test {
  protected:
    // The peer member is built before SetUp runs, so its device path can be mapped here, ahead of
    // any probe.
    void SetUp() override { WineSession::PointPort(1, peer.DevicePath()); }
    void TearDown() override { WineSession::PointPort(1, "/nowhere"); }

    ScriptedPeer peer;
};

// One run of the probe. The steps share a single opening of COM1, so wire holds the bytes of all
// steps run together, and results needs one entry per step, because results.at(i) throws on a
// shorter list.
struct WireCase {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::pair<Bytes, Bytes>> script;  // request, reply
    Bytes wire;
    std::vector<std::string> results;  // what each step returned, its words joined by a space
};

void PrintTo(const WireCase& c, std::ostream* out) {
    *out << c.name;
}

class WireTest : public BoardOnCom1, public ::testing::WithParamInterface<WireCase> {};

TEST_P(WireTest, CommandPutsTheseBytesOnTheWireAndReadsTheReply) {
    const WireCase& c = GetParam();
    // Queued before the probe starts, since the board has to answer while the probe runs.
    for (const auto& [request, reply] : c.script) peer.Expect(request, reply);
    const std::vector<ProbeStep> lines = Probe("COM1", c.steps);
    ASSERT_EQ(lines[0].values, std::vector<std::string>{"1"}) << "COM1 opens";
    // The wait comes first because the peer may lag behind the finished probe; comparing the whole
    // of what it received then also catches surplus bytes.
    ASSERT_TRUE(peer.WaitForBytes(c.wire.size()));
    EXPECT_EQ(peer.Received(), c.wire);
    EXPECT_EQ(peer.ExpectationsLeft(), 0u);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        std::string joined;
        for (const std::string& value : lines[i + 1].values) {
            joined += (joined.empty() ? "" : " ") + value;
        }
        EXPECT_EQ(joined, c.results.at(i)) << c.steps[i];
        EXPECT_EQ(lines[i + 1].timeouts, 0) << c.steps[i] << ": every reply byte arrived";
    }
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Bytes that a terminal in any cooked mode would change or swallow.
const Bytes kAwkward = {0x0A, 0x0D, 0x11, 0x13, 0x00, 0xFF, 0x7F, 0x03, 0x1A, 0x04, 0x80, 0x98};

// Numbers travel high byte first: 43200 is 0xA8C0 and goes out as 54 00 00 A8 C0, and the ADC pair
// 02 03 reads as 515. The DAC cases send 56 00, then the mode; mode 1 sends only its first level,
// 128 as 80. Each LCD line ends in 0A, and an empty list becomes two lines of one space. A command
// without a reply has no script entry, so its bytes lead the next request: L1 and PR are expected
// as L1PR. kAwkward must stay above, as these objects are initialised in order.
const WireCase kWireCases[] = {
    {"identity_in_windows_1251",
     {"id"},
     {{ToBytes("?"), Text("KV \xCF\xEB\xE0\xF2\xE0")}},
     ToBytes("?"),
     {Hex("KV Плата")}},
    {"crystal", {"xtal"}, {{ToBytes("X"), Text("16 \xCC\xC3\xF6")}}, ToBytes("X"), {Hex("16 МГц")}},
    {"board_present", {"present"}, {{ToBytes("?"), Text("KV-M")}}, ToBytes("?"), {"1"}},
    {"lower_case_kv_is_no_board", {"present"}, {{ToBytes("?"), Text("kv-m")}}, ToBytes("?"), {"0"}},
    {"clock_at_noon", {"time:43200"}, {}, {0x54, 0x00, 0x00, 0xA8, 0xC0}, {"1"}},
    {"quit", {"quit"}, {}, {0x51}, {"1"}},
    {"leds", {"led1:on", "led2:off"}, {}, {0x4C, 0x30, 0x4C, 0x33}, {"1", "1"}},
    {"adc_reference_intref", {"ref:2"}, {}, {0x41, 0x46, 0x02}, {"1"}},
    {"dac_triangle", {"dac:3,16,240"}, {}, {0x56, 0x00, 0x56, 0x03, 0x10, 0xF0}, {"-"}},
    {"dac_steady_level", {"dac:1,128,255"}, {}, {0x56, 0x00, 0x56, 0x01, 0x80}, {"-"}},
    {"lcd_cyrillic_in_windows_1251",
     {"lcd:" + Hex("Привет") + "," + Hex("Ёё№")},
     {},
     {0x44, 0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, 0x0A, 0xA8, 0xB8, 0xB9, 0x0A},
     {"-"}},
    {"lcd_unmappable_as_question_mark",
     {"lcd:" + Hex("a✓b") + "," + Hex("日")},
     {},
     {0x44, 0x61, 0x3F, 0x62, 0x0A, 0x3F, 0x0A},
     {"-"}},
    {"lcd_no_lines_padded_to_two", {"lcd:"}, {}, {0x44, 0x20, 0x0A, 0x20, 0x0A}, {"-"}},
    {"registers_with_awkward_bytes_in_their_three_runs",
     {"ports"},
     {{ToBytes("PR"), kAwkward}},
     ToBytes("PR"),
     {"1 " + Hex(std::string(kAwkward.begin(), kAwkward.end()))}},
    {"register_write_sends_awkward_bytes_untouched",
     {"ports-write:" + Hex(std::string(kAwkward.begin(), kAwkward.end()))},
     {},
     Cat(ToBytes("PW"), kAwkward),
     {"1"}},
    {"adc_words_high_byte_first",
     {"adc"},
     {{ToBytes("AR"),
       {0x00, 0x00, 0x03, 0xFF, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
        0x0B}}},
     ToBytes("AR"),
     {"1 0,1023,1,515,1029,1543,2057,2571"}},
    {"one_opening_many_commands",
     {"present", "xtal", "led1:off", "ports"},
     {{ToBytes("?"), Text("KV")},
      {ToBytes("X"), Text("8 MHz")},
      {ToBytes("L1PR"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
     ToBytes("?XL1PR"),
     {"1", Hex("8 MHz"), "1", "1 0102030405060708090a0b0c"}},
};

// GoogleTest takes only letters, digits and underscores in these names and needs them unique,
// which binds the name field of new cases.
INSTANTIATE_TEST_SUITE_P(Commands, WireTest, ::testing::ValuesIn(kWireCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardOnCom1, SilentBoardCostsTheReadTimeOuts) {
    const std::vector<ProbeStep> lines = Probe("COM1", {"id", "ports", "adc"});
    ASSERT_EQ(lines[0].values, std::vector<std::string>{"1"});
    // One-byte reads each command makes before it gives up on a silent board, with each of them
    // timing out. For adc that is 4 reads, so the bounds below are 360 ms and 404 + 1500 = 1904
    // ms.
    const std::map<std::string, int> reads = {{"id", 1}, {"ports", 2}, {"adc", 4}};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const ProbeStep& step = lines[i];
        const int expected = reads.at(step.name);
        EXPECT_EQ(step.reads, expected) << step.name;
        EXPECT_EQ(step.timeouts, expected) << step.name;
        // 101 ms each (1 ms per byte asked for plus 100 ms), with room for a slow machine.
        EXPECT_GE(step.ms, expected * 90) << step.name;
        EXPECT_LT(step.ms, expected * 101 + 1500) << step.name;
    }
    // An empty text prints as no word at all, so the list of values is empty rather than holding
    // one empty string.
    EXPECT_EQ(lines[1].values, std::vector<std::string>{}) << "empty identity";
    EXPECT_EQ(lines[2].values.at(0), "0") << "registers fail";
    EXPECT_EQ(lines[3].values.at(0), "0") << "ADC fails";
}

// The reply starts after 150 ms, past the 101 ms of the first read and within the second. The
// first read leaves 00 and the next eleven take 01 to 0B, which makes 12 reads with one timeout;
// the last byte, 0C, is not taken by this command. The command still returns 1, so that result
// does not prove the registers are aligned.
TEST_F(BoardOnCom1, LateFirstByteTimesOutOnceAndShiftsTheRegisters) {
    peer.Expect(ToBytes("PR"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                std::chrono::milliseconds(150));
    const std::vector<ProbeStep> lines = Probe("COM1", {"ports"});
    EXPECT_EQ(lines[1].values, (std::vector<std::string>{"1", "000102030405060708090a0b"}));
    EXPECT_EQ(lines[1].reads, 12);
    EXPECT_EQ(lines[1].timeouts, 1);
}

TEST(PortThatDoesNotExist, UnmappedComFailsEveryCommandAtOnce) {
    const std::vector<ProbeStep> lines = Probe("COM" + std::to_string(testing::kUnmappedPort),
                                               {"id", "ports", "adc", "lcd:41", "quit"});
    EXPECT_EQ(lines[0].values, std::vector<std::string>{"0"});
    // With no open port a read fails at once yet counts as timed out, so timeouts equals reads
    // while no step lasts as long as one 101 ms wait. The opening line is in the loop too and
    // passes with both counters at 0.
    for (const ProbeStep& step : lines) {
        EXPECT_LT(step.ms, 101) << step.name << " waited";
        EXPECT_EQ(step.timeouts, step.reads) << step.name;
    }
    EXPECT_EQ(lines[5].values, std::vector<std::string>{"0"}) << "quit is not sent";
}

TEST(PortThatDoesNotExist, OnlyThePortsOfTheRegistryExistInThePrefix) {
    std::vector<std::string> ports;
    for (const auto& entry : fs::directory_iterator(WineSession::Prefix() / "dosdevices")) {
        const std::string name = entry.path().filename().string();
        // The folder holds drive letters as well, so only names that begin with "com" are taken.
        if (name.rfind("com", 0) == 0) ports.push_back(name);
    }
    // Directory order is unspecified. The sort is by text, which follows the numbers only while
    // they have one digit: "com10" would land before "com2".
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(ports,
              (std::vector<std::string>{"com1", "com2", "com3", "com4", "com5", "com6", "com8"}));
}

// The pty's line as a program left it: another speed and frame, raw or cooked, with or without
// XON/XOFF.
struct LineCase {
    const char* name;
    std::function<void(termios&)> before;
    // Whether IXON is expected after the opening; it has to agree with what before sets.
    bool xon_xoff;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class LineSettingsTest : public BoardOnCom1, public ::testing::WithParamInterface<LineCase> {
  protected:
    // Opens the device afresh for each look. The settings belong to the terminal and not to a
    // descriptor, so this sees what the probe left after it closed the port. O_NOCTTY keeps the
    // pty from becoming the test's controlling terminal.
    termios Line() {
        const int fd = open(peer.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios line{};
        tcgetattr(fd, &line);
        close(fd);
        return line;
    }
    void SetLine(const termios& line) {
        const int fd = open(peer.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        tcsetattr(fd, TCSANOW, &line);
        close(fd);
    }
};

TEST_P(LineSettingsTest, OpeningSets19200Baud8N1AndLeavesFlowControlAsItWas) {
    termios before = Line();
    // The case's own change comes first: cfmakeraw selects eight bits without parity, and run
    // later it would undo the CS7 and PARENB set below. Speed, data bits, parity and stop bits
    // then all differ from 19200 8N1, so the checks cannot pass on leftovers.
    GetParam().before(before);
    cfsetispeed(&before, B9600);
    cfsetospeed(&before, B9600);
    // CSIZE is a field of several bits; or-ing CS7 into a CS8 value without clearing the field
    // would leave CS8.
    before.c_cflag = (before.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB;
    SetLine(before);

    // With no steps the probe only opens and closes the port, so [0] is the one line it prints.
    ASSERT_EQ(Probe("COM1", {})[0].values, std::vector<std::string>{"1"});

    const termios line = Line();
    EXPECT_EQ(cfgetispeed(&line), B19200);
    EXPECT_EQ(cfgetospeed(&line), B19200);
    EXPECT_EQ(line.c_cflag & CSIZE, CS8);
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u) << "no parity, one stop bit";
    EXPECT_NE(line.c_cflag & CREAD, 0u);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u) << "no line editing or echo";
    EXPECT_EQ(line.c_oflag & OPOST, 0u) << "no output translation";
    EXPECT_EQ(line.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u) << "no input translation";
    // XON/XOFF is one of the settings the program writes back as the port reported them.
    EXPECT_EQ((line.c_iflag & IXON) != 0, GetParam().xon_xoff);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineSettingsTest,
                         ::testing::Values(LineCase{"raw", [](termios& line) { cfmakeraw(&line); },
                                                    false},
                                           LineCase{"cooked_with_xon_xoff",
                                                    [](termios& line) {
                                                        // Raw mode already has the editing and translation
                                                        // flags clear, so this case is the one that shows
                                                        // the opening turning them off.
                                                        line.c_iflag |= ICRNL | IXON;
                                                        line.c_oflag |= OPOST | ONLCR;
                                                        line.c_lflag |= ICANON | ECHO | ISIG;
                                                    },
                                                    true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvo
