// kelvo-cli log against the simulated board: the columns and values of known signals, whole
// rows after Ctrl+C and SIGTERM, no rows for polls the board missed, and --give-up.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "cli_runner.h"
#include "config_home.h"
#include "csv_reading.h"
#include "simulator_process.h"
#include "value_text.h"
#include "voltages.h"
#include "wait_limit.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::Cli;
using testing::ConfigHome;
using testing::CsvLine;
using testing::CsvLines;
using testing::Finished;
using testing::SimulatorProcess;

constexpr std::size_t kAdcColumns = 1 + 8 + 8;
constexpr std::size_t kRegisterColumns = 12;

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Code(const CsvLine& row, int channel) {
    return std::stoi(row.at(static_cast<std::size_t>(1 + channel)));
}

const std::string& Volts(const CsvLine& row, int channel) {
    return row.at(static_cast<std::size_t>(9 + channel));
}

// The volts the window shows for the code of a channel under a 5 V reference.
std::string WindowVolts(const CsvLine& row, int channel, const char* decimal) {
    return core::VoltageNumberText(AdcVolts(static_cast<std::uint16_t>(Code(row, channel)), 5.0f),
                                   decimal);
}

class CliLogTest : public ::testing::Test {
  protected:
    std::vector<std::string> OnBoard(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--port", "COM3", "log"});
        return arguments;
    }
    fs::path LogFile() const { return home.Root() / "log.csv"; }

    // Until the log file holds so many lines (the header counts): however slow the machine,
    // the rows of a running log come.
    void WaitForLines(std::size_t lines) const {
        const auto give_up = std::chrono::steady_clock::now() + testing::kWaitLimit;
        while (CsvLines(FileText(LogFile()), ',').size() < lines &&
               std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    ConfigHome home;
};

TEST_F(CliLogTest, RowsHoldTheCodesVoltsAndRegistersOfTheBoard) {
    SimulatorProcess sim(KELVO_SIM_PATH, 3);
    const Finished finished =
        Cli(OnBoard({"--count", "3", "--period", "100", "--registers", "--ref", "AVCC"}));
    ASSERT_EQ(finished.exit_code, 0) << finished.err;
    EXPECT_EQ(finished.err, "");  // no status line: stderr is no terminal here
    const std::vector<CsvLine> lines = CsvLines(finished.out, ',');
    ASSERT_EQ(lines.size(), 4u) << finished.out;
    const CsvLine header = {"time",   "ADC0",   "ADC1",   "ADC2",   "ADC3",   "ADC4",
                            "ADC5",   "ADC6",   "ADC7",   "ADC0_V", "ADC1_V", "ADC2_V",
                            "ADC3_V", "ADC4_V", "ADC5_V", "ADC6_V", "ADC7_V", "PORTB",
                            "PORTC",  "PORTD",  "PORTE",  "DDRB",   "DDRC",   "DDRD",
                            "DDRE",   "PINB",   "PINC",   "PIND",   "PINE"};
    EXPECT_EQ(lines[0], header);
    const std::regex timestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const CsvLine& row = lines[i];
        ASSERT_EQ(row.size(), kAdcColumns + kRegisterColumns) << i;
        EXPECT_TRUE(std::regex_match(row[0], timestamp)) << row[0];
        // Under AVCC (5 V): half the supply, ground and the 1.1 V reference of the board.
        EXPECT_NEAR(Code(row, 4), 512, 2);
        EXPECT_NEAR(Code(row, 6), 0, 1);
        EXPECT_NEAR(Code(row, 7), 225, 2);
        for (int channel = 0; channel < 8; ++channel) {
            EXPECT_EQ(Volts(row, channel), WindowVolts(row, channel, ".")) << channel;
        }
        EXPECT_EQ(Volts(row, 4).substr(0, 3), "2.5");
        EXPECT_EQ(row[17], "0x00");  // PORTB: the LEDs are off
        EXPECT_EQ(row[18], "0x0F");  // PORTC: pull-ups on the buttons
        EXPECT_EQ(row[21], "0xC0");  // DDRB: the LED pins are outputs
    }
    // The reference went to the board before the first ADC read.
    ASSERT_TRUE(sim.WaitForOutput("AR  ADC read"));
    const std::string journal = sim.Process().Output();
    EXPECT_LT(journal.find("AF 01  reference AVCC"), journal.find("AR  ADC read"));
}

TEST_F(CliLogTest, OnATerminalStderrCarriesOneStatusLine) {
    SimulatorProcess sim(KELVO_SIM_PATH, 3);
    const Finished finished =
        testing::CliOnTerminal(OnBoard({"--count", "3", "--period", "100", "--ref", "AVCC",
                                        "--watch", "4", "--output", LogFile().string()}),
                               "ru_RU.UTF-8");
    EXPECT_EQ(finished.exit_code, 0) << finished.out;
    EXPECT_NE(finished.out.find("\r\033[K3 rows, ADC4 2,5"), std::string::npos) << finished.out;
    EXPECT_NE(finished.out.find("0 missed polls"), std::string::npos) << finished.out;
    EXPECT_EQ(CsvLines(FileText(LogFile()), ',').size(), 4u);
}

TEST_F(CliLogTest, SpreadsheetFormatSplitsAtSemicolonsWithADecimalComma) {
    SimulatorProcess sim(KELVO_SIM_PATH, 3);
    const Finished finished = Cli(OnBoard({"--count", "1", "--spreadsheet", "--ref", "AVCC"}));
    ASSERT_EQ(finished.exit_code, 0) << finished.err;
    const std::vector<CsvLine> lines = CsvLines(finished.out, ';');
    ASSERT_EQ(lines.size(), 2u) << finished.out;
    ASSERT_EQ(lines[1].size(), kAdcColumns);
    EXPECT_EQ(Volts(lines[1], 4), WindowVolts(lines[1], 4, ","));
    EXPECT_EQ(Volts(lines[1], 4).substr(0, 3), "2,5");
    EXPECT_NE(lines[1][0].find(','), std::string::npos) << "milliseconds after a comma";
}

TEST_F(CliLogTest, TheDefaultFileKeepsAPointWhateverTheLocale) {
    SimulatorProcess sim(KELVO_SIM_PATH, 3);
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    const Finished finished = Cli(OnBoard({"--count", "1", "--ref", "AVCC"}));
    unsetenv("LC_ALL");
    const std::vector<CsvLine> lines = CsvLines(finished.out, ',');
    ASSERT_EQ(lines.size(), 2u) << finished.out;
    EXPECT_EQ(Volts(lines[1], 4), WindowVolts(lines[1], 4, "."));
}

struct StopCase {
    const char* name;
    int signal;
};

class CliLogStopTest : public CliLogTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(CliLogStopTest, LeavesEveryRowWhole) {
    SimulatorProcess sim(KELVO_SIM_PATH, 3);
    testing::ChildProcess log({KELVO_CLI_PATH, "--port", "COM3", "log", "--period", "100",
                               "--registers", "--output", LogFile().string()});
    WaitForLines(4);  // three rows and the header: the log runs
    log.Signal(GetParam().signal);
    EXPECT_EQ(log.Wait(), 0) << log.Errors();
    const std::vector<CsvLine> lines = CsvLines(FileText(LogFile()), ',');
    ASSERT_GE(lines.size(), 4u);
    for (const CsvLine& line : lines) {
        EXPECT_EQ(line.size(), kAdcColumns + kRegisterColumns) << line.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CliLogStopTest,
                         ::testing::Values(StopCase{"ctrl_c", SIGINT},
                                           StopCase{"sigterm", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

// Started under nohup (or by a service manager that ignores SIGHUP), the log keeps SIGHUP
// ignored: a terminal that hangs up does not end it before its count.
TEST_F(CliLogTest, AHangUpIgnoredFromTheStartDoesNotEndTheLog) {
    SimulatorProcess sim(KELVO_SIM_PATH, 3);
    testing::ChildProcess log({"/usr/bin/nohup", KELVO_CLI_PATH, "--port", "COM3", "log",
                               "--period", "100", "--count", "8", "--output", LogFile().string()});
    WaitForLines(2);  // the header and a first row: the log runs and watches its signals
    log.Signal(SIGHUP);
    EXPECT_EQ(log.Wait(), 0) << log.Errors();
    EXPECT_EQ(CsvLines(FileText(LogFile()), ',').size(), 1u + 8u);
}

// "?", "AF" and "AR" of the first poll, then the board goes.
const std::vector<std::string> kVanishAfterFirstPoll = {"--vanish-after", "3", "--return-after",
                                                        "60"};

TEST_F(CliLogTest, GivesUpAfterSoManyMissedPollsWithoutInventingRows) {
    SimulatorProcess sim(KELVO_SIM_PATH, 3, kVanishAfterFirstPoll);
    const Finished finished = Cli(OnBoard({"--period", "100", "--give-up", "3"}));
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("; no row written, polling goes on"), std::string::npos)
        << finished.err;
    EXPECT_NE(finished.err.find("gave up after 3 missed polls in a row"), std::string::npos)
        << finished.err;
    // A row for each poll the board answered before it went (how many it still takes in
    // its last moments is the simulator's timing), each row whole, none beyond its answers.
    const std::vector<CsvLine> lines = CsvLines(finished.out, ',');
    ASSERT_GE(lines.size(), 2u) << finished.out;
    for (const CsvLine& line : lines) EXPECT_EQ(line.size(), kAdcColumns) << line.front();
    EXPECT_TRUE(sim.WaitForOutput("AR  ADC read", static_cast<int>(lines.size() - 1)));
}

TEST_F(CliLogTest, ABoardThatComesBackGetsRowsAgainAndTheReferenceAnew) {
    SimulatorProcess sim(KELVO_SIM_PATH, 3, {"--vanish-after", "3", "--return-after", "0.5"});
    const Finished finished = Cli(OnBoard({"--period", "100", "--count", "3", "--ref", "AVCC"}));
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    EXPECT_NE(finished.err.find("the board answers again, after"), std::string::npos)
        << finished.err;
    EXPECT_EQ(CsvLines(finished.out, ',').size(), 4u) << finished.out;
    EXPECT_TRUE(sim.WaitForOutput("AF 01  reference AVCC", 2));
}

TEST_F(CliLogTest, NoBoardAtTheStartWritesNothing) {
    SimulatorProcess sim(KELVO_SIM_PATH, 3, {"--silent"});
    const Finished finished = Cli(OnBoard({"--count", "2", "--output", LogFile().string()}));
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("COM3: no board answers"), std::string::npos) << finished.err;
    EXPECT_FALSE(fs::exists(LogFile()));
}

// A file that may grow no further (a full disk, as the file-size limit makes one): the log
// ends with the reason, and the file ends in the last whole row.
TEST_F(CliLogTest, AFullFileEndsTheLogOnAWholeRow) {
    SimulatorProcess sim(KELVO_SIM_PATH, 3);
    std::string command = "trap '' XFSZ; ulimit -f 4; exec " + std::string(KELVO_CLI_PATH);
    for (const std::string& argument : OnBoard({"--period", "100", "--output", LogFile()})) {
        command += " '" + argument + "'";
    }
    const Finished finished = testing::RunToEnd({"/bin/sh", "-c", command});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(finished.err.find("cannot write the log: File too large"), std::string::npos)
        << finished.err;
    const std::string text = FileText(LogFile());
    EXPECT_LE(text.size(), 4u * 512);
    EXPECT_GT(CsvLines(text, ',').size(), 5u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(CliLogTest, DurationEndsTheLogOnSchedule) {
    SimulatorProcess sim(KELVO_SIM_PATH, 3);
    const Finished finished = Cli(OnBoard({"--period", "200", "--duration", "1"}));
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    // Polls at 0, 200, ... 800 ms: five rows; one less when the machine stalled a slot.
    const std::size_t rows = CsvLines(finished.out, ',').size() - 1;
    EXPECT_GE(rows, 4u);
    EXPECT_LE(rows, 5u);
}

}  // namespace
}  // namespace kelvo
