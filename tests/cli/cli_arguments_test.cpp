// kelvo-cli's answers to arguments it cannot use: exit status 2 and a clear message, before
// any port is opened.

#include <gtest/gtest.h>

#include <ostream>

#include "cli_runner.h"
#include "config_home.h"

namespace kelvo {
namespace {

using testing::Cli;
using testing::ConfigHome;

// The message is a fragment looked for in the error output, so a row need not repeat the whole
// line.
struct BadArguments {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// BadArguments; failure messages then show the case name instead of raw bytes.
void PrintTo(const BadArguments& c, std::ostream* out) {
    *out << c.name;
}

class BadArgumentsTest : public ::testing::TestWithParam<BadArguments> {
  protected:
    ConfigHome home;
};

// Each refusal has to end with status 2, give its reason and the hint about --help as errors, and
// leave standard output empty, so that a script reading the output gets nothing it could take for
// a result.
TEST_P(BadArgumentsTest, ExitWith2AndSayWhy) {
    const auto finished = Cli(GetParam().arguments);
    EXPECT_EQ(finished.exit_code, 2);
    EXPECT_NE(finished.err.find(GetParam().message), std::string::npos) << finished.err;
    EXPECT_NE(finished.err.find("Try kelvo-cli --help."), std::string::npos);
    EXPECT_EQ(finished.out, "");
}

const std::vector<std::string> kOnCom1 = {"--port", "COM1"};

// Puts the port option in front, so that led 3 on becomes --port COM1 led 3 on. The list is taken
// by value, which leaves the caller's own untouched.
std::vector<std::string> OnCom1(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kOnCom1.begin(), kOnCom1.end());
    return arguments;
}

// Several values stand just outside their range: 256 and 0x100 for a byte, 0 for a voltage.
// portb=2 after PORTB=1 counts as a repeat, since register names ignore case. In log_same_marks
// only the decimal mark is given, so the clash is with the delimiter's default, a comma. The case
// names have to be unique and made of letters, digits and underscores, or GoogleTest stops the
// run.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadArgumentsTest,
    ::testing::Values(
        BadArguments{"no_command", {}, "no command given"},
        BadArguments{"unknown_command", {"blink"}, "unknown command \"blink\""},
        BadArguments{"unknown_option", {"--verbose", "list"}, "unknown option \"--verbose\""},
        BadArguments{"port_needed", {"info"}, "info needs --port NAME"},
        BadArguments{"port_value_missing", {"info", "--port"}, "--port needs a port name"},
        BadArguments{"not_a_port_name", {"--port", "LPT1", "info"}, "\"LPT1\" is not a port name"},
        BadArguments{"list_takes_no_port", OnCom1({"list"}), "takes no --port"},
        BadArguments{"search_takes_no_port", OnCom1({"search"}), "takes no --port"},
        BadArguments{"extra_argument", OnCom1({"adc", "now"}), "adc takes no arguments"},
        BadArguments{"led_number", OnCom1({"led", "3", "on"}), "\"3\" is not 1 or 2"},
        BadArguments{"led_state", OnCom1({"led", "1", "bright"}), "\"bright\" is not on or off"},
        BadArguments{"led_state_missing", OnCom1({"led", "1"}), "led 1|2 on|off"},
        BadArguments{"dac_mode", OnCom1({"dac", "sine"}), "\"sine\" is not a mode"},
        BadArguments{"dac_mode_number", OnCom1({"dac", "5"}), "\"5\" is not a mode"},
        BadArguments{"dac_level", OnCom1({"dac", "level", "256"}), "\"256\" is not 0..255"},
        BadArguments{"dac_too_many_levels", OnCom1({"dac", "square", "1", "2", "3"}),
                     "up to two levels"},
        BadArguments{"dac_without_mode", OnCom1({"dac"}), "dac wants a mode"},
        BadArguments{"ref_name", OnCom1({"ref", "EXT"}), "\"EXT\" is not a reference"},
        BadArguments{"ports_write_nothing", OnCom1({"ports-write"}), "at least one"},
        BadArguments{"ports_write_no_value", OnCom1({"ports-write", "PORTB"}),
                     "\"PORTB\" is not REGISTER=VALUE"},
        BadArguments{"ports_write_register", OnCom1({"ports-write", "PORTA=1"}),
                     "\"PORTA\" is not a register"},
        BadArguments{"ports_write_value", OnCom1({"ports-write", "PORTB=0x100"}),
                     "\"0x100\" is not 0..255"},
        BadArguments{"ports_write_twice", OnCom1({"ports-write", "PORTB=1", "portb=2"}),
                     "PORTB is named twice"},
        BadArguments{"adc_reference", OnCom1({"adc", "--ref", "EXT"}),
                     "\"EXT\" is not a reference"},
        BadArguments{"adc_voltage", OnCom1({"adc", "--vref", "five"}),
                     "\"five\" is not a voltage above 0"},
        BadArguments{"adc_voltage_zero", OnCom1({"adc", "--vcc", "0"}), "is not a voltage above 0"},
        BadArguments{"log_count", OnCom1({"log", "--count", "0"}), "--count"},
        BadArguments{"log_json", OnCom1({"--json", "log"}), "log writes CSV and takes no --json"},
        BadArguments{"log_same_marks", OnCom1({"log", "--decimal", ","}),
                     "the field delimiter and the decimal mark are both \",\""},
        BadArguments{"log_delimiter", OnCom1({"log", "--delimiter", "ab"}),
                     "\"ab\" cannot separate fields"},
        BadArguments{"log_decimal", OnCom1({"log", "--decimal", ":"}),
                     "the decimal mark \":\" is not . or ,"},
        BadArguments{"log_watch", OnCom1({"log", "--watch", "8"}), "--watch"},
        BadArguments{"selftest_loop_channel", OnCom1({"selftest", "--loop-channel", "9"}),
                     "--loop-channel"},
        BadArguments{"selftest_led_bits", OnCom1({"selftest", "--led-bits", "PORTB.6"}),
                     "is not two port bits"},
        BadArguments{
            "link_without_device", {"link", "COM2"}, "link wants a port name and a device"},
        BadArguments{"link_port_name", {"link", "LPT1", "ttyUSB0"}, "\"LPT1\" is not a port name"},
        BadArguments{"link_remove_with_device",
                     {"link", "COM2", "ttyUSB0", "--remove"},
                     "link --remove takes no device"},
        BadArguments{"link_takes_no_port", OnCom1({"link", "COM2", "ttyUSB0"}), "takes no --port"}),
    [](const auto& info) { return std::string(info.param.name); });

// The three ways to ask for help each have to give status 0 and a text on standard output that
// holds all the fragments. Some of these, such as led 1|2 on|off, fix the form of the command's
// arguments as well as its name.
TEST(CliHelp, HelpExplainsEveryCommand) {
    for (const char* asked : {"--help", "-h", "help"}) {
        const auto finished = Cli({asked});
        EXPECT_EQ(finished.exit_code, 0) << asked;
        for (const char* command :
             {"list", "search", "info", "time", "adc", "ports-write", "led 1|2 on|off", "lcd",
              "dac MODE", "ref AREF|AVCC|IntRef", "quit", "log", "selftest", "link COMn DEVICE",
              "--json", "Exit status"}) {
            EXPECT_NE(finished.out.find(command), std::string::npos) << command;
        }
    }
}

TEST(CliHelp, EachLongCommandExplainsItsOptions) {
    const auto log = Cli({"log", "--help"});
    EXPECT_EQ(log.exit_code, 0);
    // Besides option names the list holds phrases from the explanations, such as RFC 4180, so a
    // help text that merely names its options fails.
    for (const char* option :
         {"--period", "--count", "--duration", "--output", "--registers", "--spreadsheet",
          "--delimiter", "--decimal", "--give-up", "RFC 4180", "spreadsheet set to Russian"}) {
        EXPECT_NE(log.out.find(option), std::string::npos) << option;
    }
    const auto adc = Cli({"adc", "--help"});
    // The first fragment fixes the choices and the default, AREF, along with the option. Both are
    // matched as unbroken text, so a line wrap inside either would fail the test.
    for (const char* option :
         {"--ref TEXT:AREF|AVCC|IntRef=AREF", "the ADC reference: AREF, AVCC or IntRef (2.56 V)"}) {
        EXPECT_NE(adc.out.find(option), std::string::npos) << option << "\n" << adc.out;
    }
    const auto selftest = Cli({"selftest", "--help"});
    // The last fragment explains a result, SENT, rather than an option; it too has to stand on one
    // line to be found.
    for (const char* option : {"--led-bits", "--loop-channel", "--tolerance", "--json",
                               "SENT: the clock command went out and the board answers after"}) {
        EXPECT_NE(selftest.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace kelvo
