// kelvo-cli's board commands against the simulated board linked as COM3.

#include <gtest/gtest.h>

#include <regex>

#include "cli_runner.h"
#include "config_home.h"
#include "simulator_process.h"
#include "voltages.h"

namespace kelvo {
namespace {

using testing::Cli;
using testing::ConfigHome;
using testing::Finished;
using testing::Json;
using testing::SimulatorProcess;

// Every OnBoard call runs kelvo-cli anew, so what one call leaves for the next, such as a lit LED,
// is held by the simulator, which lasts for the whole test.
class CliCommandTest : public ::testing::Test {
  protected:
    // Runs kelvo-cli --port COM3 with the arguments and expects success.
    Finished OnBoard(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--port", "COM3"});
        Finished finished = Cli(arguments);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that has to return one.
        EXPECT_EQ(finished.exit_code, 0) << finished.err;
        EXPECT_EQ(finished.err, "");
        return finished;
    }
    // Reads the register back with the ports command. A name absent from the answer gives -1,
    // which no byte value equals.
    int Register(const char* name) {
        return Json(OnBoard({"--json", "ports"}))["registers"].value(name, -1);
    }

    // The COM3 link is found in the ports folder of home, so home comes first: members are built
    // in this order and destroyed in reverse, and home outlives the simulator.
    ConfigHome home;
    SimulatorProcess sim{KELVO_SIM_PATH, 3};
};

TEST_F(CliCommandTest, InfoShowsIdentityAndCrystal) {
    EXPECT_EQ(OnBoard({"info"}).out, "Identity: KV-M simulated board 1.0\nXTAL: 16.000 MHz\n");
    nlohmann::json json = Json(OnBoard({"info", "--json"}));
    EXPECT_TRUE(json["ok"].get<bool>());
    EXPECT_EQ(json["port"].get<std::string>(), "COM3");
    EXPECT_EQ(json["identity"].get<std::string>(), "KV-M simulated board 1.0");
    EXPECT_EQ(json["crystal"].get<std::string>(), "16.000 MHz");
}

// Scripts compare the JSON as text: sorted keys, four spaces a level, an empty list opened and
// closed on lines of its own, a byte that is no UTF-8 written as U+FFFD.
TEST_F(CliCommandTest, JsonKeepsItsLayoutByteForByte) {
    EXPECT_EQ(OnBoard({"--json", "lcd"}).out,
              "{\n    \"lines\": [\n    ],\n    \"ok\": true,\n    \"port\": \"COM3\"\n}\n");
    // The bytes E2 82 begin a three-byte character that is never completed, and each becomes a
    // U+FFFD of its own. The control byte 0x01, the quote, the backslash and the tab are escaped;
    // the slash, 0x7F and the Cyrillic letters go out as they are.
    EXPECT_EQ(
        OnBoard({"--json", "lcd", "\xE2\x82 \x01\"\\/\t\x7F", "Дом"}).out,
        "{\n    \"lines\": [\n        \"\uFFFD\uFFFD \\u0001\\\"\\\\/\\t\x7F\",\n        \"Дом\"\n"
        "    ],\n    \"ok\": true,\n    \"port\": \"COM3\"\n}\n");
    EXPECT_EQ(
        OnBoard({"--json", "led", "1", "on"}).out,
        "{\n    \"led\": 1,\n    \"ok\": true,\n    \"on\": true,\n    \"port\": \"COM3\"\n}\n");
}

TEST_F(CliCommandTest, PortNamesInAnyCaseAndDevicePaths) {
    EXPECT_EQ(Cli({"--port", "com3", "info"}).exit_code, 0);
    const auto device = std::filesystem::read_symlink(home.PortsFolder() / "COM3");
    EXPECT_EQ(Cli({"--port", device.string(), "info"}).exit_code, 0);
}

TEST_F(CliCommandTest, AdcGivesEightCodes) {
    const Finished text = OnBoard({"adc"});
    EXPECT_NE(text.out.find("ADC0  0x"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("ADC7  0x"), std::string::npos) << text.out;
    nlohmann::json codes = Json(OnBoard({"--json", "adc"}))["adc"];
    ASSERT_EQ(codes.size(), 8);
    for (const auto& code : codes) {
        EXPECT_GE(code.get<int>(), 0);
        EXPECT_LE(code.get<int>(), 1023);
    }
}

struct ReferenceRow {
    std::vector<std::string> options;
    const char* name;
    int index;
    float volts;
};

// The volts of each channel are the window's conversion of its code under the reference the
// window would use; the reference command goes to the board before the read.
TEST_F(CliCommandTest, AdcVoltsFollowTheChosenReference) {
    // Without options the reference is AREF at 5 V. A comma is accepted as the decimal mark in
    // 4,096, --vcc sets the volts of AVCC, and IntRef stays at 2.56 V although --vref gives 3.
    for (const ReferenceRow& row :
         {ReferenceRow{{}, "AREF", 0, 5.0f}, ReferenceRow{{"--vref", "4,096"}, "AREF", 0, 4.096f},
          ReferenceRow{{"--ref", "avcc", "--vcc", "4.5"}, "AVCC", 1, 4.5f},
          ReferenceRow{{"--ref", "IntRef", "--vref", "3"}, "IntRef", 2, 2.56f}}) {
        std::vector<std::string> arguments = {"--json", "adc"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        nlohmann::json json = Json(OnBoard(arguments));
        EXPECT_EQ(json["reference"], row.name);
        // Floats are compared exactly, so the JSON has to carry enough digits to give back the
        // same float.
        EXPECT_EQ(json["reference_volts"].get<float>(), row.volts) << row.name;
        ASSERT_EQ(json["volts"].size(), 8u);
        for (std::size_t channel = 0; channel < 8; ++channel) {
            const auto code = json["adc"][channel].get<std::uint16_t>();
            EXPECT_EQ(json["volts"][channel].get<float>(), AdcVolts(code, row.volts)) << channel;
        }
        EXPECT_TRUE(
            sim.WaitForOutput("AF 0" + std::to_string(row.index) + "  reference " + row.name));
    }
    const std::string text = OnBoard({"adc", "--ref", "AVCC"}).out;
    // With AVCC at 5.00 V, channel 4 has to read about half scale: a code from 510 to 519 and 2.50
    // to 2.59 V.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(ADC4  0x[0-9A-F]{3}   51\d  2\.5\d V\n)")))
        << text;
    EXPECT_NE(text.find("Reference AVCC: 5.00 V\n"), std::string::npos) << text;
}

TEST_F(CliCommandTest, AdcOnATerminalWritesTheLocalesDecimalMark) {
    const Finished comma =
        testing::CliOnTerminal({"--port", "COM3", "adc", "--ref", "AVCC"}, "ru_RU.UTF-8");
    EXPECT_EQ(comma.exit_code, 0) << comma.out;
    EXPECT_NE(comma.out.find("Reference AVCC: 5,00 V"), std::string::npos) << comma.out;
    const Finished point =
        testing::CliOnTerminal({"--port", "COM3", "adc", "--ref", "AVCC"}, "C.UTF-8");
    EXPECT_NE(point.out.find("Reference AVCC: 5.00 V"), std::string::npos) << point.out;
}

TEST_F(CliCommandTest, PortsShowsTheThreeRuns) {
    EXPECT_NE(OnBoard({"ports"}).out.find("DDR   0xC0  0x00  0x00  0x02"), std::string::npos);
}

// A write request carries all twelve registers, so the nine not named have to go out with the
// values they already hold. DDRC=0xFF makes port C an output, and PINC then reads back the 0b1010
// written to PORTC, 8 + 2 = 0x0A.
TEST_F(CliCommandTest, PortsWriteChangesOnlyTheNamedRegisters) {
    nlohmann::json registers = Json(
        OnBoard({"--json", "ports-write", "DDRC=0xFF", "portc=0b1010", "PIND=7"}))["registers"];
    EXPECT_EQ(registers["DDRC"].get<int>(), 0xFF);
    EXPECT_EQ(registers["PORTC"].get<int>(), 0x0A);
    EXPECT_EQ(registers["PINC"].get<int>(), 0x0A);  // outputs now
    EXPECT_EQ(registers["PORTB"].get<int>(), 0x00);
    EXPECT_EQ(registers["DDRB"].get<int>(), 0xC0);
    EXPECT_EQ(registers["PORTE"].get<int>(), 0x02);
}

// LED1 is bit 6 and LED2 bit 7 of port B, set while lit: 0x40 + 0x80 = 0xC0, and 0x80 once LED1 is
// off. Switching one must not disturb the other.
TEST_F(CliCommandTest, LedsShowInPortB) {
    EXPECT_EQ(OnBoard({"led", "1", "on"}).out, "LED1 on\n");
    OnBoard({"led", "2", "ON"});
    EXPECT_EQ(Register("PORTB"), 0xC0);
    OnBoard({"led", "1", "off"});
    EXPECT_EQ(Register("PORTB"), 0x80);
}

TEST_F(CliCommandTest, LcdTextReachesTheDisplay) {
    EXPECT_EQ(OnBoard({"lcd", "Привет", "мир"}).out, "LCD text sent (2 lines)\n");
    EXPECT_TRUE(sim.WaitForOutput("D  LCD \"Привет\" / \"мир\""));
    // The lone -- ends the options, so -1- and --2-- are taken as text.
    OnBoard({"lcd", "--", "-1-", "--2--", "three"});
    EXPECT_TRUE(sim.WaitForOutput("D  LCD \"-1-\" / \"--2--\""));
    EXPECT_TRUE(sim.WaitForOutput("D  one more line, not shown: \"three\""));
}

TEST_F(CliCommandTest, ReferenceAndDacShowInTheAdc) {
    EXPECT_EQ(OnBoard({"ref", "avcc"}).out, "ADC reference AVCC\n");
    EXPECT_EQ(OnBoard({"dac", "level", "255"}).out, "DAC level 255\n");
    // The DAC shows on channel 0: level 255 has to come within one code of the top, 1023, and off
    // within one code of 0.
    EXPECT_GE(Json(OnBoard({"--json", "adc"}))["adc"][0].get<int>(), 1022);
    OnBoard({"dac", "off"});
    EXPECT_LE(Json(OnBoard({"--json", "adc"}))["adc"][0].get<int>(), 1);
    EXPECT_EQ(OnBoard({"dac", "3", "0x10", "240"}).out, "DAC triangle 16..240\n");
    EXPECT_TRUE(sim.WaitForOutput("V 03  DAC triangle 16..240"));
}

TEST_F(CliCommandTest, TimeSetsTheBoardClock) {
    nlohmann::json json = Json(OnBoard({"--json", "time"}));
    const std::string time = json["time"].get<std::string>();
    ASSERT_EQ(time.size(), 8u);
    // The time compared is the one the command itself reported, so a second that passes meanwhile
    // cannot make the test fail.
    EXPECT_TRUE(sim.WaitForOutput("T  clock set to " + time));
}

TEST_F(CliCommandTest, QuitTellsTheBoard) {
    OnBoard({"quit"});
    EXPECT_TRUE(sim.WaitForOutput("Q  the PC said goodbye"));
}

TEST_F(CliCommandTest, AsksForTheIdentityBeforeTheCommand) {
    OnBoard({"led", "2", "on"});
    // Without this ASSERT a missing LED line would give npos, the largest value, and the
    // comparison below would pass. A missing identity gives npos on the left side and fails.
    ASSERT_TRUE(sim.WaitForOutput("L2  LED2 on"));
    const std::string journal = sim.Process().Output();
    EXPECT_LT(journal.find("?  identity"), journal.find("L2  LED2 on"));
}

}  // namespace
}  // namespace kelvo
