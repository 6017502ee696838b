// kelvo-cli.exe under Wine against the simulated board, which sits on COM3. COM1 leads to a
// board that never answers; the other mapped ports lead to paths that do not exist (Wine opens
// them as no serial device); COM7 is not mapped at all.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "config_home.h"
#include "scripted_peer.h"
#include "simulator_process.h"
#include "wine_session.h"

namespace kelvo {
namespace {

using testing::ConfigHome;
using testing::Finished;
using testing::ScriptedPeer;
using testing::SimulatorProcess;
using testing::WineSession;

const std::string kCliExe = KELVO_WINDOWS_BIN "/kelvo-cli.exe";

// Gives each test a silent board on COM1 and a simulator on COM3, both built anew, so a case such
// as quit or ports_write leaves no board state for the next. Members are built in order, home
// first, and destroyed in reverse, so home outlives the simulator.
class CliOnWine : public ::testing::Test {
  protected:
    void SetUp() override {
        // COM1 is mapped twice, in home and for Wine, so that the Linux program of the comparison
        // test and the Windows one meet the same silent board.
        home.LinkPort(1, silent.DevicePath());
        WineSession::PointPort(1, silent.DevicePath());
        WineSession::PointPort(3, home.PortsFolder() / "COM3");
    }
    // Both ports are turned to a path that does not exist, since the boards behind them end with
    // the test.
    void TearDown() override {
        WineSession::PointPort(1, "/nowhere");
        WineSession::PointPort(3, "/nowhere");
    }

    static Finished Cli(const std::vector<std::string>& arguments) {
        return WineSession::Run(kCliExe, arguments);
    }

    ConfigHome home;
    ScriptedPeer silent;
    SimulatorProcess sim{KELVO_SIM_PATH, 3};
};

struct CliCase {
    const char* name;
    std::vector<std::string> arguments;
    int exit_code;
    std::string out;  // the whole of stdout, or a part of it when it ends in "..."
    std::string err;  // a part of stderr
};

void PrintTo(const CliCase& c, std::ostream* out) {
    *out << c.name;
}

class CliCaseTest : public CliOnWine, public ::testing::WithParamInterface<CliCase> {};

TEST_P(CliCaseTest, AnswersAndExitsAsOnLinux) {
    const CliCase& c = GetParam();
    const Finished run = Cli(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
    // A trailing "..." turns the check into a search: "Identity: KV-M..." passes if "Identity:
    // KV-M" stands anywhere in stdout, not only at its start. Three dots alone are compared as
    // they stand, since the size must exceed 3.
    if (c.out.size() > 3 && c.out.substr(c.out.size() - 3) == "...") {
        EXPECT_NE(run.out.find(c.out.substr(0, c.out.size() - 3)), std::string::npos) << run.out;
    } else {
        EXPECT_EQ(run.out, c.out);
    }
    // An empty err demands a silent stderr, so a stray message fails the case even when the exit
    // code and stdout are right.
    if (c.err.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

// Exit code 0 stands for a command carried out, 1 for a port that does not open or a board that
// does not answer, and 2 for refused arguments. COM12 therefore expects 1: the name is accepted
// and the opening fails, whereas /dev/ttyUSB0 is refused as a name. Numbers may be hexadecimal or
// binary too: dac with 0x10 and 240 reports 16..240. The JSON case fixes the four-space indent,
// the alphabetical keys and the unescaped Cyrillic.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliCaseTest,
    ::testing::Values(
        CliCase{"info",
                {"--port", "COM3", "info"},
                0,
                "Identity: KV-M simulated board 1.0\nXTAL: 16.000 MHz\n",
                ""},
        CliCase{"port_name_in_any_case", {"--port", "com3", "info"}, 0, "Identity: KV-M...", ""},
        CliCase{"search_finds_com3", {"search"}, 0, "COM3  KV-M simulated board 1.0\n", ""},
        CliCase{"adc", {"--port", "COM3", "adc"}, 0, "ADC7  0x...", ""},
        CliCase{"ports_write",
                {"--port", "COM3", "ports-write", "DDRC=0xFF", "PORTC=0b1010"},
                0,
                "DDR   0xC0  0xFF  0x00  0x02...",
                ""},
        CliCase{"lcd_cyrillic",
                {"--port", "COM3", "lcd", "Привет", "мир"},
                0,
                "LCD text sent (2 lines)\n",
                ""},
        CliCase{"led", {"--port", "COM3", "led", "1", "on"}, 0, "LED1 on\n", ""},
        CliCase{
            "dac", {"--port", "COM3", "dac", "3", "0x10", "240"}, 0, "DAC triangle 16..240\n", ""},
        CliCase{"ref", {"--port", "COM3", "ref", "avcc"}, 0, "ADC reference AVCC\n", ""},
        CliCase{
            "quit", {"--port", "COM3", "quit"}, 0, "Told the board that the PC is leaving\n", ""},
        CliCase{"json_keeps_its_layout",
                {"--json", "--port", "COM3", "lcd", "Дом"},
                0,
                "{\n    \"lines\": [\n        \"Дом\"\n    ],\n    \"ok\": true,\n"
                "    \"port\": \"COM3\"\n}\n",
                ""},
        CliCase{
            "silent_board_exits_1", {"--port", "COM1", "info"}, 1, "", "COM1: no board answers"},
        CliCase{"no_serial_device_exits_1",
                {"--port", "COM2", "info"},
                1,
                "",
                "COM2: the port does not open"},
        CliCase{"missing_port_exits_1",
                {"--port", "COM7", "info"},
                1,
                "",
                "COM7: the port does not open"},
        CliCase{"com10_and_above_are_tried", {"--port", "COM12", "adc"}, 1, "", "COM12: the port"},
        CliCase{"linux_device_path_exits_2",
                {"--port", "/dev/ttyUSB0", "info"},
                2,
                "",
                "\"/dev/ttyUSB0\" is not a port name"},
        CliCase{"unknown_command_exits_2", {"blink"}, 2, "", "unknown command \"blink\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliOnWine, LcdTextInCyrillicReachesTheBoard) {
    ASSERT_EQ(Cli({"--port", "COM3", "lcd", "Привет", "мир"}).exit_code, 0);
    // The simulator is a separate process and may log after the CLI has exited, hence a wait and
    // not a single look at its output.
    EXPECT_TRUE(sim.WaitForOutput("D  LCD \"Привет\" / \"мир\""));
}

TEST_F(CliOnWine, TimeSetsTheBoardClockToTheLocalTimeOfDay) {
    const Finished run = Cli({"--json", "--port", "COM3", "time"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The time comes from the program's own answer, so the clock moving on between the command and
    // the check cannot matter. The exit code is asserted first because parse throws on text that
    // is not JSON.
    const std::string time = nlohmann::json::parse(run.out)["time"].get<std::string>();
    // Eight characters fit HH:MM:SS; an empty time would leave only the fixed words to wait for.
    ASSERT_EQ(time.size(), 8u) << run.out;
    EXPECT_TRUE(sim.WaitForOutput("T  clock set to " + time)) << sim.Process().Output();
}

TEST_F(CliOnWine, OutputIsByteForByteTheLinuxOne) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--port", "COM3", "info"},
          std::vector<std::string>{"--json", "--port", "COM3", "info"},
          std::vector<std::string>{"--json", "search"}, std::vector<std::string>{"--help"}}) {
        std::vector<std::string> native = {KELVO_CLI_PATH};
        native.insert(native.end(), arguments.begin(), arguments.end());
        // The two programs run one after the other against the same boards, so they do not compete
        // for a port.
        const Finished on_linux = testing::RunToEnd(native);
        const Finished on_windows = Cli(arguments);
        EXPECT_EQ(on_windows.exit_code, on_linux.exit_code) << arguments.back();
        if (arguments.back() == "--help") continue;  // each tells of its own system's ports
        EXPECT_EQ(on_windows.out, on_linux.out) << arguments.back();
    }
}

TEST_F(CliOnWine, ListTellsWhatWindowsSaysOfEachPort) {
    const Finished run = Cli({"list"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out,
              "COM1  free, no board answers\n"
              "COM2  not a serial device: never opened\n"
              "COM3  free, board answers: KV-M simulated board 1.0\n"
              "COM4  not a serial device: never opened\n"
              "COM5  not a serial device: never opened\n"
              "COM6  not a serial device: never opened\n"
              "COM7  missing: Windows has no such port\n"
              "COM8  not a serial device: never opened\n");
    // A second run, this time as JSON. Entries follow the port numbers from 1, so index 2 is COM3
    // and index 6 is COM7. The size is asserted before the indexing, and json is const, so each
    // key looked up must be there: [] cannot add one.
    const nlohmann::json json = nlohmann::json::parse(Cli({"--json", "list"}).out);
    EXPECT_FALSE(json.contains("ports_folder"));
    ASSERT_EQ(json["ports"].size(), 8u);
    // The raw string spells the Windows device path as it reads once parse has undone the JSON
    // escapes.
    EXPECT_EQ(json["ports"][2]["device"], R"(\\.\COM3)");
    EXPECT_EQ(json["ports"][2]["state"], "free");
    EXPECT_EQ(json["ports"][2]["board"], true);
    EXPECT_EQ(json["ports"][6]["state"], "missing");
    EXPECT_TRUE(json["ports"][6]["identity"].is_null());
}

TEST_F(CliOnWine, HelpSpeaksOfWindowsPortsOnly) {
    const Finished run = Cli({"--help"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("what Windows says about each"), std::string::npos) << run.out;
    // The search also catches longer paths that contain "/dev", such as /dev/ttyUSB0.
    EXPECT_EQ(run.out.find("/dev"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("XDG_CONFIG_HOME"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kelvo
