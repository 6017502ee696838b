// kelvo-cli selftest against the simulated board: it passes on a sound board, with the steps
// the board cannot report back only "sent", and each fault of the simulator fails the step it
// concerns, with a reason a technician can act on.

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

#include "cli_runner.h"
#include "config_home.h"
#include "scripted_peer.h"
#include "simulator_process.h"

namespace kelvo {
namespace {

using testing::Cli;
using testing::ConfigHome;
using testing::Finished;
using testing::Json;
using testing::SimulatorProcess;
using testing::TerminatedText;
using testing::ToBytes;

// The verdict is spelled as the JSON report spells it; the text test turns it into the report's
// upper-case word before comparing.
struct Step {
    std::string name;
    std::string verdict;  // on a sound board
};

// In the order the self-test runs them, which the JSON test relies on since it compares by index.
// Eight steps are "passed" and two "sent", and the summary line expected below repeats those
// counts, so a change here needs a change there.
const std::vector<Step> kSteps = {{"identity", "passed"},   {"line quiet", "passed"},
                                  {"crystal", "passed"},    {"clock", "sent"},
                                  {"LED1", "passed"},       {"LED2", "passed"},
                                  {"DAC levels", "passed"}, {"DAC waveforms", "passed"},
                                  {"LCD", "sent"},          {"outputs at rest", "passed"}};

// The report line of a step: "PASS  name  ...", "SENT  name  ..." or "FAIL  name  ...".
std::string LineOf(const std::string& report, const std::string& step) {
    // The caller does not know the verdict beforehand, so each is tried in turn. The space after
    // the name keeps a search for "LED1" from stopping at a longer name such as "LED10".
    for (const char* verdict : {"PASS  ", "SENT  ", "FAIL  "}) {
        const auto start = report.find(verdict + step + " ");
        if (start != std::string::npos) {
            // On a last line without a newline, find gives npos and substr then simply runs to the
            // end of the report.
            return report.substr(start, report.find('\n', start) - start);
        }
    }
    // An absent step gives an empty line, in which no verdict or reason is found, so the callers'
    // expectations fail and nothing throws.
    return "";
}

class CliSelftestTest : public ::testing::Test {
  protected:
    // As a fixture member it is set up before the test body and outlives the simulator or scripted
    // peer that the body creates.
    ConfigHome home;
};

TEST_F(CliSelftestTest, ASoundBoardPassesEveryStepAndIsLeftAtRest) {
    // The port number must agree with the COM2 given on the command line.
    SimulatorProcess sim(KELVO_SIM_PATH, 2);
    const Finished text = Cli({"--port", "COM2", "selftest"});
    EXPECT_EQ(text.exit_code, 0) << text.out << text.err;
    for (const Step& step : kSteps) {
        const char* verdict = step.verdict == "sent" ? "SENT" : "PASS";
        // rfind with position 0 can match only at the very start, so this asks whether the line
        // begins with the verdict. An empty line gives npos and fails.
        EXPECT_EQ(LineOf(text.out, step.name).rfind(verdict, 0), 0u) << step.name << "\n"
                                                                     << text.out;
    }
    // Only the code sent to the DAC is pinned down; the reading after the arrow is left open.
    EXPECT_NE(LineOf(text.out, "DAC levels").find("128 -> "), std::string::npos);
    EXPECT_NE(LineOf(text.out, "clock").find("the board cannot report its clock back"),
              std::string::npos);
    EXPECT_NE(text.out.find("Self-test passed: all 8 measured steps; 2 sent only (clock, LCD)"),
              std::string::npos)
        << text.out;
    // The LCD pattern went out and was cleared; the outputs ended at rest.
    EXPECT_TRUE(sim.WaitForOutput("D  LCD \"KelvoM self-test\" / \"0123456789ABCDEF\""));
    EXPECT_TRUE(sim.WaitForOutput("D  LCD \" \" / \" \""));
    // LED2 goes off in its own step and once more at rest.
    ASSERT_TRUE(sim.WaitForOutput("L3  LED2 off", 2));
    // The journal is taken only after the second "LED2 off" was seen; read any earlier, it could
    // lack the final lines whose order is compared next.
    const std::string journal = sim.Process().Output();
    // The last occurrences are compared, because the LEDs also switch off in their own steps. At
    // the end the DAC goes off first and the two LEDs after it.
    const auto end = journal.rfind("V 00  DAC off");
    EXPECT_NE(end, std::string::npos);
    EXPECT_GT(journal.rfind("L1  LED1 off"), end);
    EXPECT_GT(journal.rfind("L3  LED2 off"), end);
}

TEST_F(CliSelftestTest, JsonCarriesTheWholeReport) {
    SimulatorProcess sim(KELVO_SIM_PATH, 2);
    const Finished finished = Cli({"--port", "COM2", "--json", "selftest"});
    EXPECT_EQ(finished.exit_code, 0);
    // Not const on purpose of lookup: operator[] of a const nlohmann::json requires the key to
    // exist, while here a missing one reads as null and fails the check that uses it.
    nlohmann::json report = Json(finished);
    EXPECT_TRUE(report["ok"].get<bool>());
    EXPECT_TRUE(report["passed"].get<bool>());
    ASSERT_EQ(report["steps"].size(), kSteps.size());
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        EXPECT_EQ(report["steps"][i]["name"], kSteps[i].name);
        EXPECT_EQ(report["steps"][i]["verdict"], kSteps[i].verdict) << kSteps[i].name;
        // On a step that did not fail the key is absent altogether, not present with an empty
        // text.
        EXPECT_FALSE(report["steps"][i].contains("reason")) << kSteps[i].name;
    }
    EXPECT_EQ(report["steps"][0]["measured"], "KV-M simulated board 1.0");
}

// One way to make the self-test fail. The simulator options spoil the board, while the self-test
// options leave the board sound and change what is expected of it. The step name must be spelled
// as in the report, and the reason need only be a part of that step's line.
struct FaultCase {
    const char* name;
    std::vector<std::string> simulator_options;
    std::vector<std::string> selftest_options;
    const char* failed_step;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages, where it would otherwise dump the struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class CliSelftestFaultTest : public CliSelftestTest,
                             public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CliSelftestFaultTest, FailsTheStepConcernedAndSaysWhy) {
    SimulatorProcess sim(KELVO_SIM_PATH, 2, GetParam().simulator_options);
    std::vector<std::string> arguments = {"--port", "COM2", "selftest"};
    // The case's options follow the subcommand, giving for example "--port COM2 selftest
    // --loop-channel 4".
    arguments.insert(arguments.end(), GetParam().selftest_options.begin(),
                     GetParam().selftest_options.end());
    const Finished finished = Cli(arguments);
    EXPECT_EQ(finished.exit_code, 1);
    const std::string line = LineOf(finished.out, GetParam().failed_step);
    // Only the step concerned is checked, so other steps may fail along with it. The reason is
    // looked for in the report on stdout, the step's name also in the error on stderr.
    EXPECT_EQ(line.rfind("FAIL", 0), 0u) << finished.out;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    EXPECT_NE(finished.err.find("self-test failed"), std::string::npos);
    EXPECT_NE(finished.err.find(GetParam().failed_step), std::string::npos);
}

// The step that fails is the one that notices the fault. Stray bytes, for instance, follow a good
// identity reply, so "line quiet" fails and not "identity"; with 3 of them the reason counts 3 and
// lists them in hex.
INSTANTIATE_TEST_SUITE_P(
    Faults, CliSelftestFaultTest,
    ::testing::Values(
        FaultCase{"silent_board", {"--silent"}, {}, "identity", "no answer within 1 s"},
        FaultCase{"late_board",
                  {"--late-first-byte", "600"},
                  {},
                  "identity",
                  "the board answers, but late"},
        FaultCase{"broken_loop",
                  {},
                  {"--loop-channel", "4"},
                  "DAC levels",
                  "is ADC4 wired to the DAC output"},
        FaultCase{"cut_replies",
                  {"--cut-reply", "8"},
                  {},
                  "DAC levels",
                  "the reply to the ADC read came short"},
        FaultCase{"stray_bytes",
                  {"--garbage-after", "3"},
                  {},
                  "line quiet",
                  "3 stray bytes came after the identity reply (A5 5A A5)"},
        FaultCase{"led_on_another_pin", {}, {"--led-bits", "PORTB.6,PORTC.7"}, "LED2", "PORTC.7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliSelftestTest, ABoardThatGoesAwayFailsWithThatReason) {
    SimulatorProcess sim(KELVO_SIM_PATH, 2, {"--vanish-after", "12", "--return-after", "60"});
    const Finished finished = Cli({"--port", "COM2", "selftest"});
    EXPECT_EQ(finished.exit_code, 1);
    // Which step is under way when the board vanishes is not fixed here, so the first failed line
    // is taken, whatever its name.
    const auto first_failure = finished.out.find("FAIL  ");
    ASSERT_NE(first_failure, std::string::npos) << finished.out;
    const std::string line =
        finished.out.substr(first_failure, finished.out.find('\n', first_failure) - first_failure);
    EXPECT_NE(line.find("the board went away during this step"), std::string::npos) << line;
    // The closing step is still tried after the loss, and reports its own reason.
    EXPECT_NE(LineOf(finished.out, "outputs at rest").find("the port does not open"),
              std::string::npos)
        << finished.out;
}

// A board that answers up to the clock command and then no more: the clock's bytes went out,
// but that is no "sent", since the board did not take them and listen again.
TEST_F(CliSelftestTest, ABoardThatStopsAnsweringAfterTheClockFailsTheClockStep) {
    testing::ScriptedPeer board;
    board.Expect(ToBytes("?"), TerminatedText("KV-scripted board"));
    board.Expect(ToBytes("X"), TerminatedText("16 MHz"));
    // "T" is taken without a reply, and no further exchange is scripted, so whatever the self-test
    // asks next stays unanswered.
    board.TakeAlways(ToBytes("T"), 4);
    home.LinkPort(2, board.DevicePath());
    const Finished finished = Cli({"--port", "COM2", "selftest"});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_EQ(LineOf(finished.out, "crystal").rfind("PASS", 0), 0u) << finished.out;
    // The whole line is compared, padding included: names are filled up to the longest, "outputs
    // at rest" with 15 characters, plus two spaces, so the 5 of "clock" are followed by 12 spaces.
    EXPECT_EQ(LineOf(finished.out, "clock"),
              "FAIL  clock            the board stopped answering after the clock was set")
        << finished.out;
    // Both scripted replies were asked for, so the failure did not come from stopping earlier.
    EXPECT_EQ(board.ExpectationsLeft(), 0u);
}

TEST_F(CliSelftestTest, CtrlCStopsAfterTheStepUnderWayAndLeavesTheOutputsAtRest) {
    SimulatorProcess sim(KELVO_SIM_PATH, 2);
    // Started as a child process, since Cli returns only when the command has ended and would
    // leave no moment to send the signal.
    testing::ChildProcess selftest({KELVO_CLI_PATH, "--port", "COM2", "selftest"});
    // The sawtooth shows that the waveform step has begun, which places the signal before the LCD
    // step. Without this wait it could arrive at any point of the run.
    ASSERT_TRUE(sim.WaitForOutput("V 02  DAC sawtooth 0..255"));
    selftest.Signal(SIGINT);
    EXPECT_EQ(selftest.Wait(), 1);
    EXPECT_NE(LineOf(selftest.Output(), "LCD").find("not run: the self-test was stopped"),
              std::string::npos)
        << selftest.Output();
    EXPECT_EQ(LineOf(selftest.Output(), "outputs at rest").rfind("PASS", 0), 0u)
        << selftest.Output();
    const std::string journal = sim.Process().Output();
    // The last "DAC off" is set against the first sawtooth, so an earlier switch-off cannot
    // satisfy the check.
    EXPECT_GT(journal.rfind("V 00  DAC off"), journal.find("V 02  DAC sawtooth 0..255"));
    EXPECT_EQ(journal.find("D  LCD"), std::string::npos) << "the LCD step did not run";
}

TEST_F(CliSelftestTest, NoBoardFailsTheRestUnrun) {
    // No simulator is started, so nothing answers behind COM2. The steps after the first failure
    // are still listed, marked as not run.
    const Finished finished = Cli({"--port", "COM2", "selftest"});
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_NE(LineOf(finished.out, "identity").find("the port does not open"), std::string::npos)
        << finished.out;
    EXPECT_NE(LineOf(finished.out, "LCD").find("not run"), std::string::npos);
}

}  // namespace
}  // namespace kelvo
