// libkelvo called in-process: boards that do not answer or are not there, a port held by
// another opener, a board that goes away and comes back, and the last error of each thread.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "com_port.h"
#include "config_home.h"
#include "kelvo.h"
#include "scripted_peer.h"
#include "simulator_process.h"

namespace kelvo {
namespace {

using testing::ConfigHome;
using testing::ScriptedPeer;
using testing::SimulatorProcess;
using testing::TerminatedText;
using testing::ToBytes;

struct OpenCase {
    const char* name;
    kelvo_status status;
    std::string error;
};

void PrintTo(const OpenCase& c, std::ostream* out) {
    *out << c.name;
}

class LibOpenTest : public ::testing::TestWithParam<OpenCase> {
  protected:
    void SetUp() override {
        home.LinkPort(2, silent.DevicePath());
        other.AnswerAlways(ToBytes("?"), TerminatedText("ARDUINO"));
        home.LinkPort(4, other.DevicePath());
        std::ofstream(home.Root() / "file") << "not a port";
        home.LinkPort(6, home.Root() / "file");
        ASSERT_TRUE(OpenComPort(holder, held.DevicePath()));
        home.LinkPort(8, held.DevicePath());
    }
    void TearDown() override { CloseComPort(holder); }

    ConfigHome home;
    ScriptedPeer silent, other, held;
    ComPort holder;
};

// Only a KelvoM board gives a handle; every other port gives its status, NULL and the words of
// kelvo-cli.
TEST_P(LibOpenTest, OpenGivesNoHandleAndSaysWhy) {
    const OpenCase& c = GetParam();
    kelvo_board* board = reinterpret_cast<kelvo_board*>(this);
    const std::string port = std::string(c.name).substr(0, 4);
    EXPECT_EQ(kelvo_open(port.c_str(), &board), c.status);
    EXPECT_EQ(board, nullptr);
    EXPECT_TRUE(std::regex_match(kelvo_last_error(), std::regex(c.error))) << kelvo_last_error();
}

INSTANTIATE_TEST_SUITE_P(
    Ports, LibOpenTest,
    ::testing::Values(
        OpenCase{"COM1MissingLink", KELVO_ERR_PORT_MISSING,
                 "COM1: missing: the link leads nowhere"},
        OpenCase{"COM2SilentBoard", KELVO_ERR_NO_ANSWER, "COM2: no board answers"},
        OpenCase{"COM4NoKelvoBoard", KELVO_ERR_NOT_KELVO,
                 "COM4: the answer \"ARDUINO\" is not from a KelvoM board"},
        OpenCase{"COM6NotSerial", KELVO_ERR_NOT_SERIAL, "COM6: not a serial device: never opened"},
        OpenCase{"COM8HeldByAnotherOpener", KELVO_ERR_PORT_BUSY,
                 R"(COM8: busy: another program has it open \(lib_tests, process \d+\))"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LibCallsTest, OpenAnAbsentDevicePath) {
    kelvo_board* board = nullptr;
    EXPECT_EQ(kelvo_open("/nonexistent/ttyKV0", &board), KELVO_ERR_PORT_MISSING);
    EXPECT_STREQ(kelvo_last_error(), "/nonexistent/ttyKV0: missing");
}

TEST(LibCallsTest, VersionAndStatusNames) {
    EXPECT_STREQ(kelvo_version(), "1.1.0");
    const std::vector<std::pair<int, const char*>> names = {
        {KELVO_OK, "ok"},
        {KELVO_ERR_NO_ANSWER, "no answer"},
        {KELVO_ERR_NOT_KELVO, "not a KelvoM board"},
        {KELVO_ERR_PORT_MISSING, "port missing"},
        {KELVO_ERR_PORT_BUSY, "port busy"},
        {KELVO_ERR_PERMISSION, "permission denied"},
        {KELVO_ERR_NOT_SERIAL, "not a serial device"},
        {KELVO_ERR_PORT_FAILED, "port failed"},
        {KELVO_ERR_BAD_ARGUMENT, "bad argument"},
        {KELVO_ERR_BUFFER_TOO_SMALL, "buffer too small"},
        {KELVO_ERR_NO_MEMORY, "out of memory"},
        {42, "unknown status"}};
    for (const auto& [status, name] : names) EXPECT_STREQ(kelvo_status_text(status), name);
    kelvo_close(nullptr);
    EXPECT_STREQ(kelvo_port_name(nullptr), "");
}

// Each thread has its own last error; a successful call clears the caller's.
TEST(LibCallsTest, LastErrorBelongsToTheCallingThread) {
    EXPECT_EQ(kelvo_set_led(nullptr, 1, 1), KELVO_ERR_BAD_ARGUMENT);
    EXPECT_STREQ(kelvo_last_error(), "board is NULL");
    std::string other_before, other_after;
    std::thread([&] {
        other_before = kelvo_last_error();
        kelvo_set_dac(nullptr, KELVO_DAC_OFF, 0, 0);
        kelvo_port_info info;
        kelvo_port_survey(nullptr, &info);
        other_after = kelvo_last_error();
    }).join();
    EXPECT_EQ(other_before, "");
    EXPECT_EQ(other_after, "port_name is NULL");
    EXPECT_STREQ(kelvo_last_error(), "board is NULL");
    // Calls that return no status leave the words as they were.
    EXPECT_STREQ(kelvo_version(), "1.1.0");
    EXPECT_STREQ(kelvo_status_text(KELVO_OK), "ok");
    EXPECT_STREQ(kelvo_port_name(nullptr), "");
    kelvo_close(nullptr);
    EXPECT_STREQ(kelvo_last_error(), "board is NULL");
    size_t count = 0;
    EXPECT_EQ(kelvo_ports(nullptr, 0, &count), KELVO_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 8u);
    EXPECT_STREQ(kelvo_last_error(), "the ports need 8 entries, and infos has 0");
}

// A board that stops answering a read: the call says so, and the next call opens the port
// again, so that the rest of a late reply is never taken for the next answer.
TEST(LibBoardTest, ABoardThatStopsAnsweringAReadIsOpenedAgain) {
    ConfigHome home;
    ScriptedPeer peer;
    home.LinkPort(4, peer.DevicePath());
    peer.Expect(ToBytes("?"), TerminatedText("KV-X"));
    peer.Expect(ToBytes("AR"), {0x01, 0x02});
    peer.Expect(ToBytes("?"), TerminatedText("KV-X"));
    kelvo_board* board = nullptr;
    ASSERT_EQ(kelvo_open("COM4", &board), KELVO_OK) << kelvo_last_error();
    EXPECT_STREQ(kelvo_port_name(board), "COM4");
    uint16_t codes[KELVO_ADC_CHANNELS];
    EXPECT_EQ(kelvo_read_adc(board, codes, nullptr), KELVO_ERR_NO_ANSWER);
    EXPECT_STREQ(kelvo_last_error(), "COM4: the board stopped answering (ADC)");
    EXPECT_EQ(kelvo_present(board), KELVO_OK) << kelvo_last_error();
    EXPECT_STREQ(kelvo_last_error(), "");
    kelvo_close(board);
    EXPECT_EQ(peer.Received(), ToBytes("?AR?"));
    EXPECT_EQ(peer.ExpectationsLeft(), 0u);
}

// A port that takes no bytes (its output held, as flow control holds a sender): every call
// that only sends says so, and lets the port go, so that the next call opens it afresh.
TEST(LibBoardTest, ACommandThePortDidNotTakeIsAFailure) {
    ConfigHome home;
    ScriptedPeer peer;
    home.LinkPort(4, peer.DevicePath());
    peer.AnswerAlways(ToBytes("?"), TerminatedText("KV-X"));
    kelvo_board* board = nullptr;
    ASSERT_EQ(kelvo_open("COM4", &board), KELVO_OK) << kelvo_last_error();
    const kelvo_registers registers{};
    const std::vector<std::pair<const char*, std::function<kelvo_status()>>> calls = {
        {"DAC", [&] { return kelvo_set_dac(board, KELVO_DAC_LEVEL, 128, 0); }},
        {"LCD", [&] { return kelvo_write_lcd(board, "Hi"); }},
        {"LED", [&] { return kelvo_set_led(board, 1, 1); }},
        {"registers", [&] { return kelvo_write_registers(board, &registers); }},
        {"reference", [&] { return kelvo_set_reference(board, KELVO_REF_INTERNAL, 0); }},
        {"clock", [&] { return kelvo_set_clock_seconds(board, 45296); }},
        {"quit", [&] { return kelvo_quit(board); }},
    };
    for (const auto& [what, call] : calls) {
        peer.HoldOutput(true);
        EXPECT_EQ(call(), KELVO_ERR_NO_ANSWER) << what;
        EXPECT_EQ(kelvo_last_error(),
                  "COM4: the board stopped answering (" + std::string(what) + ")");
        peer.HoldOutput(false);
        EXPECT_EQ(kelvo_present(board), KELVO_OK) << what << ": " << kelvo_last_error();
    }
    kelvo_close(board);
}

// The simulator ends (its pty goes) and starts again on the same link: while it is away the
// port is missing, and once it is back the same handle reaches the new board.
TEST(LibBoardTest, ABoardGoneAndBackIsFoundAgain) {
    ConfigHome home;
    auto sim = std::make_unique<SimulatorProcess>(KELVO_SIM_PATH, 3);
    kelvo_board* board = nullptr;
    ASSERT_EQ(kelvo_open("COM3", &board), KELVO_OK) << kelvo_last_error();
    EXPECT_EQ(sim->Stop(SIGTERM), 0);
    sim.reset();
    EXPECT_EQ(kelvo_present(board), KELVO_ERR_PORT_MISSING);
    EXPECT_STREQ(kelvo_last_error(), "COM3: missing: the link leads nowhere");
    SimulatorProcess back(KELVO_SIM_PATH, 3);
    EXPECT_EQ(kelvo_present(board), KELVO_OK) << kelvo_last_error();
    EXPECT_EQ(kelvo_set_led(board, 2, 1), KELVO_OK) << kelvo_last_error();
    EXPECT_TRUE(back.WaitForOutput("L2  LED2 on"));
    kelvo_close(board);
}

// kelvo_close lets the port go: another opener gets it at once.
TEST(LibBoardTest, CloseReleasesThePort) {
    ConfigHome home;
    SimulatorProcess sim(KELVO_SIM_PATH, 3);
    kelvo_board* first = nullptr;
    kelvo_board* second = nullptr;
    ASSERT_EQ(kelvo_open("COM3", &first), KELVO_OK) << kelvo_last_error();
    EXPECT_EQ(kelvo_open("com3", &second), KELVO_ERR_PORT_BUSY);
    kelvo_close(first);
    ASSERT_EQ(kelvo_open("com3", &second), KELVO_OK) << kelvo_last_error();
    EXPECT_STREQ(kelvo_port_name(second), "com3");
    kelvo_close(second);
}

}  // namespace
}  // namespace kelvo
