// kelvo-cli's arguments and help on Windows: Windows port names, and nothing of Linux's.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli_request.h"

namespace kelvo::cli {
namespace {

// One spelling of a port and whether the parser takes it. name serves only as the test's name.
struct PortNameCase {
    const char* name;
    std::string port;
    bool accepted;
};

// Lets GoogleTest show the case name in its output instead of the raw bytes of the struct.
void PrintTo(const PortNameCase& c, std::ostream* out) {
    *out << c.name;
}

class PortNameTest : public ::testing::TestWithParam<PortNameCase> {};

TEST_P(PortNameTest, TakesComNamesAndDeviceNames) {
    // Only the words are judged: ParseRequest gets no port to open, so COM10 or CNCA0 need not
    // exist on the machine.
    const ParsedRequest parsed = ParseRequest({"--port", GetParam().port, "info"});
    EXPECT_EQ(parsed.request.has_value(), GetParam().accepted) << parsed.error;
    if (!GetParam().accepted) {
        // The error must quote the name just as it was typed.
        EXPECT_NE(parsed.error.find("\"" + GetParam().port + "\" is not a port name"),
                  std::string::npos)
            << parsed.error;
    }
}

// A backslash alone does not make a device name: \\.\CNCA0 passes, C:\board.txt does not. The raw
// strings keep the backslashes as typed.
INSTANTIATE_TEST_SUITE_P(Names, PortNameTest,
                         ::testing::Values(PortNameCase{"com1", "COM1", true},
                                           PortNameCase{"lower_case", "com3", true},
                                           PortNameCase{"com10_and_above", "COM10", true},
                                           PortNameCase{"device_name", R"(\\.\CNCA0)", true},
                                           PortNameCase{"linux_device_path", "/dev/ttyUSB0", false},
                                           PortNameCase{"printer", "LPT1", false},
                                           PortNameCase{"file", R"(C:\board.txt)", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliHelpOnWindows, SpeaksOfWindowsPortsOnly) {
    const std::string help = CliUsage();
    EXPECT_NE(help.find("COM10"), std::string::npos);
    EXPECT_NE(help.find("what Windows says about each"), std::string::npos);
    // These are plain substring searches that heed case. "link" also forbids "linked" or "blink"
    // anywhere in the help, so new help text can fail here without speaking of Linux.
    for (const char* linux_only : {"/dev", "ttyUSB", "XDG_CONFIG_HOME", "ports folder", "link",
                                   "permission denied", "not a serial device", "group"}) {
        EXPECT_EQ(help.find(linux_only), std::string::npos) << linux_only;
    }
}

TEST(CliArgumentsOnWindows, LcdLinesStayUtf8) {
    const ParsedRequest parsed = ParseRequest({"--port", "COM1", "lcd", "Привет", "мир"});
    ASSERT_TRUE(parsed.request) << parsed.error;
    // Compared byte for byte: the six letters of the first word are twelve bytes in UTF-8, so any
    // conversion to another character set while parsing would show.
    EXPECT_EQ(parsed.request->lines, (std::vector<std::string>{"Привет", "мир"}));
}

}  // namespace
}  // namespace kelvo::cli
