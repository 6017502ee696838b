// The test programs of the cross build, each run under Wine as a whole.

#include <gtest/gtest.h>

#include <string>

#include "wine_session.h"

namespace kelvo {
namespace {

class WindowsTestProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowsTestProgram, Passes) {
    const std::string program = std::string(KELVO_WINDOWS_BIN "/") + GetParam() + ".exe";
    const testing::Finished run = testing::WineSession::Run(program, {"--gtest_brief=1"});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ]"), std::string::npos) << run.out << run.err;
}

INSTANTIATE_TEST_SUITE_P(CrossBuilt, WindowsTestProgram,
                         ::testing::Values("core_tests", "serial_tests", "board_tests", "cli_tests",
                                           "session_end_tests"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kelvo
