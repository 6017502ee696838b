// The board's commands on a port that did not open: on every system, nothing waits.

#include <gtest/gtest.h>

#include <chrono>

#include "board.h"

namespace kelvo {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

TEST(BoardOnAPortThatDidNotOpen, EveryCommandReturnsAtOnce) {
    ComPort port;
    ASSERT_FALSE(OpenComPort(port, "/no/such/device"));
    const auto start = Clock::now();
    EXPECT_FALSE(BoardIsPresent(port));
    EXPECT_EQ(BoardGetId(port), "");
    EXPECT_EQ(BoardGetXtal(port), "");
    RegisterRun port_run{0xAA, 0xAA, 0xAA, 0xAA};
    RegisterRun ddr_run = port_run;
    RegisterRun pin_run = port_run;
    EXPECT_FALSE(BoardReadPorts(port, port_run, ddr_run, pin_run));
    AdcValues values{};
    EXPECT_FALSE(BoardReadAdc(port, values));
    EXPECT_FALSE(BoardSetTime(port));
    EXPECT_FALSE(BoardQuit(port));
    EXPECT_FALSE(BoardSetLed1(port, true));
    EXPECT_FALSE(BoardWritePorts(port, port_run, ddr_run, pin_run));
    EXPECT_FALSE(BoardSetAdcRef(port, 1));
    BoardSetDac(port, 2, 0, 255);
    BoardWriteLcd(port, {"a", "b"});
    EXPECT_LT(Clock::now() - start, milliseconds(kReadTimeoutMs));
    CloseComPort(port);
}

}  // namespace
}  // namespace kelvo
