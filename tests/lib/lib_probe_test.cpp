// libkelvo through kelvo_probe, a C program, against the simulated board linked as COM3: each
// call's journal lines on the board and what it gave; the calls refused before anything is
// sent; and the errors that the caller's buffers and pointers draw.

#include <gtest/gtest.h>

#include <regex>

#include "child_process.h"
#include "config_home.h"
#include "float_digits.h"
#include "probe_cases.h"
#include "simulator_process.h"
#include "voltages.h"

namespace kelvo {
namespace {

using testing::ConfigHome;
using testing::Finished;
using testing::JournalLines;
using testing::ProbeLine;
using testing::SimulatorProcess;

class ProbeOnSimulator : public ::testing::Test {
  protected:
    // Opens COM3, runs the steps and asks for the identity once more: that request, journaled
    // last, shows that the board has taken in everything before it. The lines of the steps.
    std::vector<ProbeLine> Run(const std::vector<std::string>& steps) {
        std::vector<std::string> command = {KELVO_PROBE_PATH, "open:COM3"};
        command.insert(command.end(), steps.begin(), steps.end());
        command.push_back("present");
        const Finished run = testing::RunToEnd(command);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::vector<ProbeLine> lines = testing::ProbeLines(run.out);
        EXPECT_EQ(lines.size(), steps.size() + 2) << run.out;
        lines.resize(steps.size() + 2);
        EXPECT_EQ(lines.front().status, "ok") << lines.front().error;
        EXPECT_EQ(lines.back().status, "ok") << lines.back().error;
        int requests = 2;
        for (const std::string& step : steps) requests += AsksForIdentity(step);
        EXPECT_TRUE(sim.WaitForOutput("?  identity", requests));
        return {lines.begin() + 1, lines.end() - 1};
    }

    static bool AsksForIdentity(const std::string& step) {
        return step == "id" || step == "present" || step.starts_with("id-buffer:");
    }

    // The journal between the opening's identity request and the closing one.
    std::vector<std::string> Journal() {
        std::vector<std::string> lines = JournalLines(sim.Process().Output());
        if (lines.size() < 2) return {};
        return {lines.begin() + 1, lines.end() - 1};
    }

    ConfigHome home;
    SimulatorProcess sim{KELVO_SIM_PATH, 3};
};

class WireTest : public ProbeOnSimulator,
                 public ::testing::WithParamInterface<testing::WireCase> {};

TEST_P(WireTest, CallTellsTheBoardThisAndGivesThat) {
    const testing::WireCase& c = GetParam();
    const std::vector<ProbeLine> lines = Run(c.steps);
    EXPECT_EQ(Journal(), c.journal);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        EXPECT_EQ(lines[i].status, "ok") << c.steps[i] << ": " << lines[i].error;
        EXPECT_EQ(lines[i].error, "-") << c.steps[i];
        if (c.results[i] != "*") {
            EXPECT_EQ(lines[i].result, c.results[i]) << c.steps[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, WireTest, ::testing::ValuesIn(testing::WireCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class RefusalTest : public ProbeOnSimulator,
                    public ::testing::WithParamInterface<testing::RefusalCase> {};

TEST_P(RefusalTest, NothingGoesToTheBoard) {
    const testing::RefusalCase& c = GetParam();
    const std::vector<ProbeLine> lines = Run({c.step});
    EXPECT_EQ(lines[0].status, c.status);
    EXPECT_EQ(lines[0].error, c.error);
    EXPECT_EQ(Journal(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Arguments, RefusalTest, ::testing::ValuesIn(testing::RefusalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The codes come from the board; the volts are the window's conversion of each code under the
// reference, as the shortest double of that float.
TEST_F(ProbeOnSimulator, AdcVoltsFollowTheReference) {
    struct Row {
        std::string step;
        float volts;
    };
    for (const Row& row : {Row{"ref:2:0", 2.56f}, Row{"ref:0:4.096", 4.096f}}) {
        const std::vector<ProbeLine> lines = Run({row.step, "adc"});
        std::istringstream words(lines[1].result);
        std::vector<double> numbers;
        for (double number = 0; words >> number;) numbers.push_back(number);
        ASSERT_EQ(numbers.size(), 16u) << lines[1].result;
        for (std::size_t channel = 0; channel < 8; ++channel) {
            const auto code = static_cast<std::uint16_t>(numbers[channel]);
            EXPECT_EQ(numbers[8 + channel], core::ShortestDouble(AdcVolts(code, row.volts)))
                << row.step << " ADC" << channel;
        }
    }
}

// A new handle computes volts as the window starts, under AVCC at 5 V, and tells the board
// nothing of it.
TEST_F(ProbeOnSimulator, ANewHandleConvertsUnderAvccAt5Volts) {
    const std::vector<ProbeLine> lines = Run({"get-ref"});
    EXPECT_EQ(lines[0].result, "1 5");
    EXPECT_EQ(Journal(), std::vector<std::string>{});
}

TEST_F(ProbeOnSimulator, TheClockGetsThePcsTimeOfDay) {
    Run({"clock"});
    const std::vector<std::string> journal = Journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_TRUE(std::regex_match(journal[0], std::regex(R"(T  clock set to \d\d:\d\d:\d\d)")))
        << journal[0];
}

TEST_F(ProbeOnSimulator, ABufferTooSmallGetsNothingButTheWordsWhy) {
    const std::vector<ProbeLine> lines = Run({"id-buffer:24", "xtal-buffer:10", "xtal-buffer:11"});
    EXPECT_EQ(lines[0].status, "buffer too small");
    EXPECT_EQ(lines[0].result, "-");
    EXPECT_EQ(lines[0].error,
              "a buffer of 24 bytes cannot hold the identity (25 bytes with its NUL)");
    EXPECT_EQ(lines[1].status, "buffer too small");
    EXPECT_EQ(lines[1].error,
              "a buffer of 10 bytes cannot hold the crystal text (11 bytes with its NUL)");
    EXPECT_EQ(lines[2].status, "ok");
    EXPECT_EQ(lines[2].result, testing::Hex("16.000 MHz"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"?  identity", "X  crystal", "X  crystal"}));
}

TEST_F(ProbeOnSimulator, NullPointersAreBadArgumentsAndSendNothing) {
    const std::vector<ProbeLine> lines = Run({"nulls"});
    std::istringstream words(lines[0].result);
    int count = 0;
    for (int status = 0; words >> status; ++count) EXPECT_EQ(status, -8) << "call " << count;
    EXPECT_EQ(count, testing::kNullPointerCalls);
    EXPECT_EQ(Journal(), std::vector<std::string>{});
}

// While a handle holds the port, another opening of it is refused, with the holder's name.
TEST_F(ProbeOnSimulator, ASecondOpeningFindsThePortBusy) {
    const std::vector<ProbeLine> lines = Run({"again"});
    EXPECT_EQ(lines[0].status, "port busy");
    EXPECT_TRUE(std::regex_match(
        lines[0].error,
        std::regex(R"(COM3: busy: another program has it open \(kelvo_probe, process \d+\))")))
        << lines[0].error;
    EXPECT_EQ(Journal(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvo
