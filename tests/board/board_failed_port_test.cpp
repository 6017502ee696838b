// The board's commands on a port that did not open: on every system, nothing waits. The reads
// of such a port have no device to wait on, so each command costs exactly the reads its reply's
// stopping rule makes when nothing arrives, and a command that asked again would show here.

#include <gtest/gtest.h>

#include "board.h"
#include "read_counter.h"
#include "table_rows.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;

struct Command {
    const char* name;
    int reads;
    bool (*failed)(ComPort&);  // whether the command's result is that of a failed port
};

class BoardOnAPortThatDidNotOpen : public ::testing::TestWithParam<Command> {};

TEST_P(BoardOnAPortThatDidNotOpen, ReadsNoMoreThanItsReplyAllows) {
    ComPort port;
    ASSERT_FALSE(OpenComPort(port, "/no/such/device"));
    testing::ReadCounter counter;
    EXPECT_TRUE(GetParam().failed(port));
    EXPECT_EQ(counter.reads, GetParam().reads);
    EXPECT_EQ(counter.timeouts, counter.reads);
    CloseComPort(port);
}

constexpr RegisterRun kRun{0xAA, 0xAA, 0xAA, 0xAA};

INSTANTIATE_TEST_SUITE_P(
    Commands, BoardOnAPortThatDidNotOpen,
    ::testing::Values(
        Command{"is_present_reads_one_empty_text", 1,
                [](ComPort& p) { return !BoardIsPresent(p); }},
        Command{"get_id_reads_one_empty_text", 1, [](ComPort& p) { return BoardGetId(p).empty(); }},
        Command{"get_xtal_reads_one_empty_text", 1,
                [](ComPort& p) { return BoardGetXtal(p).empty(); }},
        Command{"read_ports_stops_in_the_port_run", 2,
                [](ComPort& p) {
                    RegisterRun port_run = kRun, ddr_run = kRun, pin_run = kRun;
                    return !BoardReadPorts(p, port_run, ddr_run, pin_run) && ddr_run == kRun &&
                           pin_run == kRun;
                }},
        Command{"read_adc_stops_at_the_second_word", 4,
                [](ComPort& p) {
                    AdcValues values{};
                    return !BoardReadAdc(p, values);
                }},
        Command{"set_time_reads_nothing", 0, [](ComPort& p) { return !BoardSetTime(p); }},
        Command{"quit_reads_nothing", 0, [](ComPort& p) { return !BoardQuit(p); }},
        Command{"led1_reads_nothing", 0, [](ComPort& p) { return !BoardSetLed1(p, true); }},
        Command{"led2_reads_nothing", 0, [](ComPort& p) { return !BoardSetLed2(p, true); }},
        Command{"write_ports_reads_nothing", 0,
                [](ComPort& p) { return !BoardWritePorts(p, kRun, kRun, kRun); }},
        Command{"set_adc_ref_reads_nothing", 0, [](ComPort& p) { return !BoardSetAdcRef(p, 1); }},
        Command{"set_dac_reads_nothing", 0, [](ComPort& p) { return !BoardSetDac(p, 2, 0, 255); }},
        Command{"write_lcd_reads_nothing", 0,
                [](ComPort& p) {
                    return !BoardWriteLcd(p, {"a", "b"});
                }}),
    RowName<Command>);

}  // namespace
}  // namespace kelvo
