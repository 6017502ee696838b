// The self-test's verdict in-process: a step that can only send its bytes is reported "sent",
// never "passed", counts neither way while its bytes went out, and fails when they did not.

#include "selftest.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kelvo::cli {
namespace {

using kelvo::PrintTo;

// The fields are the verdict, what was measured and the reason for a failure, in that order. A
// sent step fills the second with what was sent and has no reason.
const StepReport kPassed = {Verdict::kPassed, "KV-M 1.0", ""};
const StepReport kSent = {Verdict::kSent, "set to 12:00:00", ""};
const StepReport kNotSent = {Verdict::kFailed, "", "the port took no bytes"};
// Carries both a measured text and a reason, unlike kNotSent, where nothing was measured.
const StepReport kMeasuredFailed = {Verdict::kFailed, "PORTB.6 0 when on", "did not switch"};

struct OutcomeCase {
    const char* name;
    std::vector<NamedReport> steps;
    int exit_code;
    std::string summary;  // in the last line, or in the error
};

class SelftestOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// The exit code and the JSON's "passed" must agree in each case.
TEST_P(SelftestOutcomeTest, CountsOnlyWhatWasMeasured) {
    const Outcome outcome = SelftestOutcome("COM1", GetParam().steps);
    EXPECT_EQ(outcome.exit_code, GetParam().exit_code);
    EXPECT_EQ(outcome.json["passed"], GetParam().exit_code == kExitDone);
    // A failure puts its summary in the error and a success in the text, so the error is searched
    // whenever there is one.
    const std::string said = outcome.error.empty() ? outcome.text : outcome.error;
    EXPECT_NE(said.find(GetParam().summary), std::string::npos) << said;
}

// A sent step is left out of the measured count but stays in the total: identity, clock and LED1
// give "all 2 measured steps" when the clock was sent, and "1 of 3 steps" when one fails. The
// newline ending the "measured_only" summary proves that no "sent only" part follows.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, SelftestOutcomeTest,
    ::testing::Values(OutcomeCase{"measured_passed_and_sent",
                                  {{"identity", kPassed}, {"clock", kSent}, {"LED1", kPassed}},
                                  kExitDone,
                                  "Self-test passed: all 2 measured steps; 1 sent only (clock)"},
                      OutcomeCase{"measured_only",
                                  {{"identity", kPassed}, {"LED1", kPassed}},
                                  kExitDone,
                                  "Self-test passed: all 2 measured steps\n"},
                      OutcomeCase{"bytes_not_sent",
                                  {{"identity", kPassed}, {"clock", kNotSent}, {"LED1", kPassed}},
                                  kExitNoBoard,
                                  "self-test failed: 1 of 3 steps (clock)"},
                      OutcomeCase{
                          "measured_failed",
                          {{"identity", kPassed}, {"clock", kSent}, {"LED1", kMeasuredFailed}},
                          kExitNoBoard,
                          "self-test failed: 1 of 3 steps (LED1)"}),
    RowName<OutcomeCase>);

TEST(SelftestReportTest, EachStepCarriesItsVerdictInTextAndJson) {
    const Outcome outcome =
        SelftestOutcome("COM1", {{"identity", kPassed}, {"clock", kSent}, {"LED1", kNotSent}});
    // Names are padded to the longest of this report plus two spaces, here "identity" with 8
    // characters, so the third column starts 10 characters after the name does.
    EXPECT_NE(outcome.text.find("PASS  identity  KV-M 1.0\n"), std::string::npos) << outcome.text;
    EXPECT_NE(outcome.text.find("SENT  clock     set to 12:00:00\n"), std::string::npos)
        << outcome.text;
    // With nothing measured, the reason follows the name directly.
    EXPECT_NE(outcome.text.find("FAIL  LED1      the port took no bytes\n"), std::string::npos)
        << outcome.text;
    const nlohmann::json& steps = outcome.json["steps"];
    // Must hold before the indexing below, which reads through a const reference and does not
    // check bounds.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0]["verdict"], "passed");
    EXPECT_EQ(steps[1]["verdict"], "sent");
    EXPECT_EQ(steps[1]["measured"], "set to 12:00:00");
    EXPECT_FALSE(steps[1].contains("reason"));
    EXPECT_EQ(steps[2]["verdict"], "failed");
    EXPECT_EQ(steps[2]["reason"], "the port took no bytes");
    EXPECT_EQ(outcome.json["port"], "COM1");
}

}  // namespace
}  // namespace kelvo::cli
