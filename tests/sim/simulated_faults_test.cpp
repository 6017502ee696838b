// Each fault the simulated board can be told to show, as the program meets it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "board.h"
#include "config_home.h"
#include "simulator_process.h"

namespace kelvo {
namespace {

using std::chrono::milliseconds;
using testing::ConfigHome;
using testing::SimulatorProcess;
using Clock = std::chrono::steady_clock;

const std::string kIdentity = "KV-M simulated board 1.0";

class FaultTest : public ::testing::Test {
  protected:
    void Start(const std::vector<std::string>& options) {
        sim = std::make_unique<SimulatorProcess>(KELVO_SIM_PATH, 1, options);
    }

    ConfigHome home;
    std::unique_ptr<SimulatorProcess> sim;
    ComPort port;
};

TEST_F(FaultTest, SilentBoardTakesCommandsButNeverAnswers) {
    Start({"--silent"});
    ASSERT_TRUE(OpenComPort(port, "COM1"));
    EXPECT_FALSE(BoardIsPresent(port));
    BoardSetLed1(port, true);
    CloseComPort(port);
    EXPECT_TRUE(sim->WaitForOutput("L0  LED1 on"));
}

TEST_F(FaultTest, LateFirstByteShiftsTheRegisters) {
    Start({"--late-first-byte", "150"});
    ASSERT_TRUE(OpenComPort(port, "COM1"));
    RegisterRun port_run{}, ddr_run{}, pin_run{};
    EXPECT_TRUE(BoardReadPorts(port, port_run, ddr_run, pin_run));
    CloseComPort(port);
    // The first read timed out and counts as 0; the board's bytes land one place later.
    EXPECT_EQ(port_run, (RegisterRun{0x00, 0x00, 0x0F, 0x00}));
    EXPECT_EQ(ddr_run, (RegisterRun{0x02, 0xC0, 0x00, 0x00}));
}

TEST_F(FaultTest, GarbageAfterAReplySpoilsTheNextReadInTheSameOpening) {
    Start({"--garbage-after", "3"});
    ASSERT_TRUE(OpenComPort(port, "COM1"));
    EXPECT_EQ(BoardGetId(port), kIdentity);
    bool timed_out = true;
    EXPECT_EQ(ReadByte(port, timed_out), 0xA5);
    EXPECT_FALSE(timed_out);
    EXPECT_FALSE(BoardIsPresent(port));  // "\x5A\xA5KV-M..." does not begin with KV
    CloseComPort(port);
}

TEST_F(FaultTest, CutReplyEndsEarly) {
    Start({"--cut-reply", "5"});
    ASSERT_TRUE(OpenComPort(port, "COM1"));
    EXPECT_EQ(BoardGetId(port), kIdentity.substr(0, 5));
    AdcValues values{};
    EXPECT_FALSE(BoardReadAdc(port, values));
    CloseComPort(port);
}

TEST_F(FaultTest, LineSpeedTakesAByteTimePerByte) {
    Start({"--line-speed"});
    ASSERT_TRUE(OpenComPort(port, "COM1"));
    AdcValues values{};
    const auto start = Clock::now();
    EXPECT_TRUE(BoardReadAdc(port, values));
    // 16 bytes of ten bits at 19200 baud: 8.3 ms at the least.
    EXPECT_GE(Clock::now() - start, milliseconds(8));
    CloseComPort(port);
}

TEST_F(FaultTest, VanishedPortHangsUpAndComesBackLater) {
    Start({"--vanish-after", "2", "--return-after", "0.3"});
    ASSERT_TRUE(OpenComPort(port, "COM1"));
    EXPECT_TRUE(BoardIsPresent(port));
    EXPECT_TRUE(BoardIsPresent(port));
    ASSERT_TRUE(sim->WaitForOutput("the port vanished"));
    const auto vanished = Clock::now();
    // The open port has hung up: nothing arrives and nobody waits for it.
    bool timed_out = false;
    ReadByte(port, timed_out);
    EXPECT_TRUE(timed_out);
    EXPECT_TRUE(ComPortGone(port));
    CloseComPort(port);
    // Meanwhile the name leads nowhere.
    EXPECT_FALSE(std::filesystem::exists(home.PortsFolder() / "COM1"));
    EXPECT_FALSE(OpenComPort(port, "COM1"));
    CloseComPort(port);

    ASSERT_TRUE(sim->WaitForOutput("kelvo-sim: the board is on", 2));
    EXPECT_GE(Clock::now() - vanished, milliseconds(250));
    ASSERT_TRUE(OpenComPort(port, "COM1"));
    EXPECT_TRUE(BoardIsPresent(port));
    CloseComPort(port);
}

}  // namespace
}  // namespace kelvo
