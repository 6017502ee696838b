// What the simulated board does beyond framing: pins and pull-ups, ADC signals under each
// reference, the DAC channel, the clock, "Q", and the display.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "analog.h"
#include "firmware.h"
#include "state_view.h"
#include "wiring.h"

namespace kelvo::sim {
namespace {

using namespace std::string_literals;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Times are plain values handed to each call, so a test moves simulated time by adding seconds to
// this one and never sleeps. Bytes go in through Receive, its replies come back as a list, and
// what gives no reply is checked through State(). PinCase goes straight to PinLevels, without a
// Firmware.
const TimePoint kPowerOn{};

// Copies by length, so a NUL inside the text survives, provided the caller passes a std::string
// made with the s suffix. A plain literal would already have been cut at its first NUL.
Bytes B(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

class FirmwareTest : public ::testing::Test {
  protected:
    // Several commands may share one call; each reply is its own element of the result, so callers
    // that expect exactly one take at(0), which throws if there is none.
    std::vector<Bytes> Send(const std::string& bytes, TimePoint at = kPowerOn) {
        return firmware.Receive(B(bytes), at);
    }
    // The reply to "PR" as PORT, DDR and PIN runs.
    Bytes Registers(TimePoint at = kPowerOn) { return Send("PR", at).at(0); }
    // Each channel takes two bytes, high byte first: channel 7 is bytes 14 and 15, and 0x03 0xFF
    // there gives 3 * 256 + 255 = 1023.
    std::uint16_t Adc(int channel, TimePoint at) {
        const Bytes reply = Send("AR", at).at(0);
        const auto high = reply.at(static_cast<std::size_t>(2 * channel));
        const auto low = reply.at(static_cast<std::size_t>(2 * channel + 1));
        return static_cast<std::uint16_t>(high * 256 + low);
    }

    Firmware firmware{"KV-test", "8 MHz", kPowerOn};
};

TEST_F(FirmwareTest, TextsEndWithNul) {
    // Both requests arrive in one call, yet the replies stay separate, in the order asked.
    EXPECT_EQ(Send("?X"), (std::vector<Bytes>{B("KV-test\0"s), B("8 MHz\0"s)}));
}

TEST_F(FirmwareTest, CommandsWithoutReplySendNothing) {
    // The length of "V" depends on its mode: mode 0 has no level, while mode 1 is followed by one.
    // Counting wrongly here would turn a level byte into a command.
    EXPECT_TRUE(Send("L0L3"s + "T\0\0\0\0"s + "AF\x01"s + "V\0V\x01\x10"s + "Da\nb\nQ").empty());
    // The "Q" follows an LCD text and is still undecided when Receive returns, so its silence can
    // only be seen once the pause has run out.
    EXPECT_TRUE(firmware.Expire(kPowerOn + seconds(1)).empty());
}

TEST_F(FirmwareTest, PowerOnRegistersAndPins) {
    // LEDs and TXD are outputs, the buttons on PC0..PC3 have their pull-ups; RXD idles high
    // and the square wave on PD7 starts high.
    EXPECT_EQ(Registers(), B("\x00\x0F\x00\x02"s + "\xC0\x00\x00\x02"s + "\x00\x0F\x80\x03"s));
}

TEST_F(FirmwareTest, LedCommandsDrivePortBAndLightOnlyOutputs) {
    Send("L0L2");
    // 0xC0 is PB6 (0x40, LED1) and PB7 (0x80, LED2) together: the second command must keep the bit
    // set by the first.
    EXPECT_EQ(Registers().at(0), 0xC0);
    EXPECT_TRUE(Led1Lit(firmware.State()));
    EXPECT_TRUE(Led2Lit(firmware.State()));
    Send("L1");
    EXPECT_FALSE(Led1Lit(firmware.State()));
    // PB7 made an input: its PORT bit is now a pull-up, not a lit LED.
    Send("PW"s + "\x80\x0F\x00\x02"s + "\x40\x00\x00\x02"s + "\x00\x00\x00\x00"s);
    EXPECT_FALSE(Led2Lit(firmware.State()));
    // Byte 8 is the PIN value of port B. PB7 still reads 1 through its pull-up although the LED
    // counts as dark, while PB6 is an output driving 0.
    EXPECT_EQ(Registers().at(8), 0x80);
}

TEST_F(FirmwareTest, WrittenPinBytesAreIgnored) {
    // "PW" takes twelve bytes, the PIN run included. The last four must be consumed even though
    // they change nothing, or they would be read as commands.
    Send("PW"s + "\x01\x02\x03\x04"s + "\x05\x06\x07\x08"s + "\xFF\xFF\xFF\xFF"s);
    const Bytes registers = Registers();
    // Only PORT and DDR are compared; the PIN run is worked out from the pins at each read and is
    // not stored.
    EXPECT_EQ(Bytes(registers.begin(), registers.begin() + 8),
              B("\x01\x02\x03\x04\x05\x06\x07\x08"));
}

// One port at one moment: its PORT and DDR bits and the PIN byte expected from them. The time
// matters because the button on PC0 and the wave on PD7 change by themselves.
struct PinCase {
    const char* name;
    int port;
    std::uint8_t port_bits;
    std::uint8_t ddr_bits;
    double at_seconds;
    std::uint8_t pin_bits;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of PinCase;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const PinCase& c, std::ostream* out) {
    *out << c.name;
}

class PinTest : public ::testing::TestWithParam<PinCase> {};

TEST_P(PinTest, ReadsWhatDrivesThePin) {
    BoardState state;
    state.port[static_cast<std::size_t>(GetParam().port)] = GetParam().port_bits;
    state.ddr[static_cast<std::size_t>(GetParam().port)] = GetParam().ddr_bits;
    // Fractional seconds such as 2.7 need an explicit cast to the clock's own duration.
    const auto at = kPowerOn + std::chrono::duration_cast<SimClock::duration>(
                                   std::chrono::duration<double>(GetParam().at_seconds));
    EXPECT_EQ(PinLevels(state, at)[static_cast<std::size_t>(GetParam().port)], GetParam().pin_bits);
}

// Two cases set rules against each other: PC0 as an output keeps its 1 although the button is
// pressed, and PD7 with its pull-up on still reads 0 when the wave is low. The names become test
// names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pins, PinTest,
    ::testing::Values(
        PinCase{"outputs_read_what_port_drives", kPortB, 0xA5, 0xFF, 0, 0xA5},
        PinCase{"unconnected_inputs_read_0", kPortB, 0x00, 0x00, 0, 0x00},
        PinCase{"unconnected_inputs_with_pull_up_read_1", kPortB, 0x3C, 0x00, 0, 0x3C},
        PinCase{"released_buttons_read_their_pull_ups", kPortC, 0x0F, 0x00, 1.0, 0x0F},
        PinCase{"pressed_button_pulls_pc0_low", kPortC, 0x0F, 0x00, 2.7, 0x0E},
        PinCase{"output_wins_over_a_pressed_button", kPortC, 0x01, 0x01, 2.7, 0x01},
        PinCase{"square_wave_on_pd7_high", kPortD, 0x00, 0x00, 0.5, 0x80},
        PinCase{"square_wave_on_pd7_low", kPortD, 0x80, 0x00, 1.5, 0x00},
        PinCase{"rxd_idles_high_without_pull_up", kPortE, 0x00, 0x00, 0, 0x01}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReferenceCase {
    const char* name;
    // A std::string and not a char pointer, because the command that selects AREF ends in a NUL
    // byte that must be sent.
    std::string command;
    double volts;
};

void PrintTo(const ReferenceCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the firmware and its helpers from FirmwareTest and only the parameter from the interface;
// deriving from TestWithParam as well would bring in a second ::testing::Test base.
class ReferenceTest : public FirmwareTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ReferenceTest, ScalesTheCodes) {
    Send(GetParam().command);
    // The same 1.1 V gives about 275 against 4.096 V, 225 against 5 V and 440 against 2.56 V, so a
    // reference that was not taken shows at once.
    const double expected = 1.1 / GetParam().volts * 1023;  // ADC7 is a 1.1 V reference
    EXPECT_NEAR(Adc(7, kPowerOn), expected, 1.6);
    EXPECT_LE(Adc(6, kPowerOn), 1);  // ADC6 is grounded
}

INSTANTIATE_TEST_SUITE_P(References, ReferenceTest,
                         ::testing::Values(ReferenceCase{"aref_at_power_on", "", 4.096},
                                           ReferenceCase{"aref", "AF\x00"s, 4.096},
                                           ReferenceCase{"avcc", "AF\x01", 5.0},
                                           ReferenceCase{"internal", "AF\x02", 2.56}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirmwareTest, UnknownReferenceKeepsTheLastOne) {
    // The second command carries a number that names no reference; its byte is still consumed and
    // the internal reference stays.
    Send("AF\x02"s + "AF\x03"s);
    EXPECT_EQ(firmware.State().reference, AdcReference::kInternal);
}

TEST_F(FirmwareTest, InputAboveTheReferenceReadsFullScale) {
    Send("AF\x02");
    // 4.5 / 2.56 * 1023 would be about 1798, more than ten bits hold, so the code stops at 1023.
    EXPECT_EQ(Adc(1, kPowerOn + seconds(3)), 1023);  // the potentiometer at 4.5 V
}

TEST_F(FirmwareTest, Adc0FollowsTheDacOutput) {
    // AVCC is chosen because level 255 then reaches the top of the ADC range, and the code is
    // simply level / 255 * 1023.
    Send("AF\x01"s + "V\0V\x01\xFF"s);
    EXPECT_GE(Adc(0, kPowerOn), 1022);
    Send("V\0V\x01\x80"s);
    // Level 0x80 is 128, which gives about 513.5; the tolerance covers the rounding and a code on
    // either side.
    EXPECT_NEAR(Adc(0, kPowerOn), 128 / 255.0 * 1023, 1.6);
    Send("V\0V\0"s);
    EXPECT_LE(Adc(0, kPowerOn), 1);
}

TEST_F(FirmwareTest, DacWaveformsMoveBetweenTheLevels) {
    const TimePoint start = kPowerOn + seconds(10);
    Send("V\0V\x02\x00\xC8"s, start);  // sawtooth 0..200, period 4 s
    // This must refer to the live state, since the later Send calls change the setting it reads. A
    // copy would go on describing the sawtooth.
    const DacSetting& dac = firmware.State().dac;
    EXPECT_EQ(DacOutputLevel(dac, start), 0);
    // A quarter of the period gives a quarter of the range, 200 / 4 = 50. The phase counts from
    // the command: counted from power-on, second 10 would already be halfway through a period and
    // the level at start would be 100.
    EXPECT_EQ(DacOutputLevel(dac, start + seconds(1)), 50);
    EXPECT_EQ(DacOutputLevel(dac, start + seconds(3)), 150);
    Send("V\0V\x03\x10\xF0"s, start);  // triangle 16..240
    EXPECT_EQ(DacOutputLevel(dac, start + seconds(2)), 240);
    // The triangle peaks at half the period. One second later it is halfway down: 240 - 224 / 2 =
    // 128.
    EXPECT_EQ(DacOutputLevel(dac, start + seconds(3)), 128);
    Send("V\0V\x04\x10\xF0"s, start);  // square
    // The square wave spends the first half of its period on the lower level and the second half
    // on the upper one.
    EXPECT_EQ(DacOutputLevel(dac, start + seconds(1)), 16);
    EXPECT_EQ(DacOutputLevel(dac, start + seconds(3)), 240);
}

TEST_F(FirmwareTest, ClockKeepsTickingFromTheTimeGiven) {
    Send("T\x00\x00\xA8\xC0"s, kPowerOn + seconds(5));  // 12:00:00
    // The four bytes are a big-endian count of seconds: 0xA8C0 is 43200. The clock was set at
    // second 5, so at second 66 it is 61 seconds further on.
    EXPECT_EQ(ClockSecondsOfDay(firmware.State().clock, kPowerOn + seconds(66)), 12 * 3600 + 61u);
    Send("T\x00\x01\x51\x7F"s, kPowerOn);  // 23:59:59
    // 0x1517F is 86399; two seconds later the count passes 86400 and wraps to 1.
    EXPECT_EQ(ClockSecondsOfDay(firmware.State().clock, kPowerOn + seconds(2)), 1u);
}

TEST_F(FirmwareTest, QuitPutsTheOutputsAtRest) {
    // After two LCD lines a "Q" could still be the first letter of a further line, so the firmware
    // cannot obey it at once.
    Send("L0L2"s + "V\0V\x01\x80"s + "DHello\nWorld\n" + "Q");
    firmware.Expire(kPowerOn + seconds(1));  // "Q" right after an LCD text waits for the pause
    const BoardState& state = firmware.State();
    EXPECT_FALSE(Led1Lit(state));
    EXPECT_FALSE(Led2Lit(state));
    EXPECT_EQ(state.dac.mode, kDacOff);
    EXPECT_EQ(state.lcd[0], "");
    EXPECT_EQ(state.quits, 1);
}

TEST_F(FirmwareTest, DisplayShowsTheFirstTwoLinesSixteenWide) {
    Send("L0"s + "D\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0 and more text\nline two\nthree\n");
    const std::string screen = RenderBoard(firmware, {"/dev/pts/9", "", ""}, kPowerOn);
    // The bytes are Windows-1251 and the screen is UTF-8, so the width is counted in characters:
    // "Привет, мир and " is exactly sixteen, though it takes more bytes.
    EXPECT_NE(screen.find("|Привет, мир and |"), std::string::npos) << screen;
    // A short line is padded with blanks to the full sixteen, which keeps the frame straight.
    EXPECT_NE(screen.find("|line two        |"), std::string::npos) << screen;
    EXPECT_NE(screen.find("+1 more line"), std::string::npos) << screen;
    EXPECT_NE(screen.find("LED1 ON"), std::string::npos) << screen;
    EXPECT_NE(screen.find("D  one more line, not shown: \"three\""), std::string::npos) << screen;
}

}  // namespace
}  // namespace kelvo::sim
