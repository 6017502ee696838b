#include "selftest_steps.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "board.h"
#include "register_image.h"
#include "register_names.h"
#include "value_text.h"
#include "voltages.h"

namespace kelvo::cli {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kAvcc = 1;
constexpr int kDacOff = 0;
constexpr int kDacLevel = 1;

const char* const kGone =
    "the port does not open: the board or its USB adapter went away (kelvo-cli list tells why)";

StepReport Failed(std::string name, std::string reason, std::string measured = "") {
    return {std::move(name), false, std::move(measured), std::move(reason)};
}

StepReport Passed(std::string name, std::string measured) {
    return {std::move(name), true, std::move(measured), ""};
}

// The port's device is no longer there (a port that another program took meanwhile is).
bool Vanished(const std::string& port_name) {
    ComPort port;
    OpenFailure why;
    OpenComPort(port, port_name, why);
    CloseComPort(port);
    return why.fault == OpenFault::kMissing;
}

// Runs one check in its own opening; a port that no longer opens fails the step. When the
// check failed because the device hung up under it, or its device is gone afterwards, the
// board went away meanwhile, which says more than the reply that went missing.
template <typename Check>
StepReport InOpening(const std::string& port_name, const std::string& step, Check check,
                     const char* unopened = kGone) {
    ComPort port;
    const bool opened = OpenComPort(port, port_name);
    StepReport report = opened ? check(port) : Failed(step, unopened);
    const bool hung_up = opened && !report.passed && ComPortGone(port);
    CloseComPort(port);
    if (opened && !report.passed && (hung_up || Vanished(port_name))) {
        report.reason = "the board went away during this step (" + report.reason +
                        "), and its port " + (hung_up ? "hung up" : "no longer opens") +
                        ": cable or USB adapter pulled?";
    }
    return report;
}

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

std::string ByteList(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(byte));
        text += (text.empty() ? "" : " ") + std::string(hex);
    }
    return text;
}

// Whatever arrives until the line is quiet for one read time-out, at most max bytes.
std::vector<std::uint8_t> Drain(ComPort& port, std::size_t max) {
    std::vector<std::uint8_t> bytes;
    bool timed_out = false;
    while (bytes.size() < max) {
        const std::uint8_t byte = ReadByte(port, timed_out);
        if (timed_out) break;
        bytes.push_back(byte);
    }
    return bytes;
}

// After a request that got no answer in time: listens up to a second more, so that a board
// that answers late is told apart from one that does not answer at all.
std::string NoAnswerReason(ComPort& port, Clock::time_point sent) {
    const auto deadline = sent + milliseconds(1000);
    bool timed_out = false;
    while (Clock::now() < deadline && !ComPortGone(port)) {
        ReadByte(port, timed_out);
        if (!timed_out) {
            const long long late = MillisecondsSince(sent);
            Drain(port, 64);
            return "the board answers, but late: its first byte came after about " +
                   std::to_string(late) + " ms, and the PC waits " +
                   std::to_string(kReadTimeoutMs) + " ms for each byte";
        }
    }
    return "no answer within 1 s: check the cable, the board's power and that it runs its "
           "firmware (and that the port is the board's)";
}

bool ReadImage(ComPort& port, RegisterImage& image) {
    return BoardReadPorts(port, image.port, image.ddr, image.pin);
}

// The first conversion after the DAC changed may still see its output settle; the second
// one counts.
bool ReadSettledAdc(ComPort& port, AdcValues& codes) {
    return BoardReadAdc(port, codes) && BoardReadAdc(port, codes);
}

std::string BitName(PortBit bit) {
    return std::string(kRegisterNames[static_cast<std::size_t>(bit.port)]) + "." +
           std::to_string(bit.bit);
}

bool BitOf(std::uint8_t value, int bit) {
    return ((value >> bit) & 1) != 0;
}

const char* const kShortRegisters =
    "the reply to the register read came short (12 bytes expected): a reply fault of the "
    "board's firmware or its line";
const char* const kShortAdc =
    "the reply to the ADC read came short (16 bytes expected): a reply fault of the board's "
    "firmware or its line";

}  // namespace

int ExpectedLoopCode(std::uint8_t level, float supply) {
    const float volts = DacVolts(level, supply);
    int best = 0;
    for (int code = 1; code <= 1023; ++code) {
        const auto code_u = static_cast<std::uint16_t>(code);
        if (std::fabs(AdcVolts(code_u, supply) - volts) <
            std::fabs(AdcVolts(static_cast<std::uint16_t>(best), supply) - volts)) {
            best = code;
        }
    }
    return best;
}

StepReport CheckIdentity(const std::string& port_name, StepReport& line_quiet) {
    line_quiet = Failed("line quiet", "not checked: no KelvoM board answers");
    return InOpening(
        port_name, "identity",
        [&](ComPort& port) {
            const auto sent = Clock::now();
            const std::string identity = BoardGetId(port);
            if (identity.empty()) return Failed("identity", NoAnswerReason(port, sent));
            if (identity.rfind("KV", 0) != 0) {
                return Failed("identity",
                              "the answer \"" + identity +
                                  "\" is not a KelvoM board's (it must begin with \"KV\")",
                              identity);
            }
            const std::vector<std::uint8_t> stray = Drain(port, 32);
            line_quiet =
                stray.empty()
                    ? Passed("line quiet", "nothing after the identity reply")
                    : Failed("line quiet",
                             std::to_string(stray.size()) +
                                 " stray bytes came after the identity reply (" + ByteList(stray) +
                                 "): noise on the line, a wrong baud rate or firmware "
                                 "that sends more than it should",
                             ByteList(stray));
            return Passed("identity", identity);
        },
        "the port does not open (kelvo-cli list tells why)");
}

StepReport CheckCrystal(const std::string& port_name) {
    return InOpening(port_name, "crystal", [](ComPort& port) {
        const std::string crystal = BoardGetXtal(port);
        if (crystal.empty()) return Failed("crystal", "no crystal text came back");
        const bool readable = std::none_of(crystal.begin(), crystal.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        if (!readable) {
            return Failed("crystal", "the crystal text holds control bytes: a garbled reply",
                          crystal);
        }
        return Passed("crystal", crystal);
    });
}

StepReport CheckClock(const std::string& port_name) {
    return InOpening(port_name, "clock", [](ComPort& port) {
        const std::uint32_t seconds = SecondsSinceLocalMidnight(std::chrono::system_clock::now());
        char time[16];
        std::snprintf(time, sizeof time, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
        if (!BoardSetTimeOfDay(port, seconds)) {
            return Failed("clock", "the port took no bytes");
        }
        return Passed("clock", "set to " + std::string(time) +
                                   " (sent; the board cannot report its clock back)");
    });
}

StepReport CheckLed(const std::string& port_name, int led, PortBit bit) {
    const std::string name = "LED" + std::to_string(led);
    return InOpening(port_name, name, [&](ComPort& port) {
        const auto set = led == 1 ? BoardSetLed1 : BoardSetLed2;
        RegisterImage on;
        RegisterImage off;
        set(port, true);
        if (!ReadImage(port, on)) return Failed(name, kShortRegisters);
        set(port, false);
        if (!ReadImage(port, off)) return Failed(name, kShortRegisters);
        const bool lit = BitOf(on.port[static_cast<std::size_t>(bit.port)], bit.bit);
        const bool dark = !BitOf(off.port[static_cast<std::size_t>(bit.port)], bit.bit);
        const std::string measured = BitName(bit) + " " + (lit ? "1" : "0") + " when on, " +
                                     (dark ? "0" : "1") + " when off";
        if (!lit || !dark) {
            return Failed(name,
                          "switching " + name + " " + (lit ? "off" : "on") + " left " +
                              BitName(bit) + " at " + (lit ? "1" : "0") +
                              ": the board did not switch the LED's pin (or --led-bits names "
                              "another pin)",
                          measured);
        }
        const bool output = BitOf(on.ddr[static_cast<std::size_t>(bit.port)], bit.bit);
        if (!output) {
            return Failed(name,
                          BitName(bit) +
                              " follows, but its DDR bit is 0: the pin is an input "
                              "and the LED stays dark",
                          measured);
        }
        return Passed(name, measured);
    });
}

StepReport CheckDacLevels(const std::string& port_name, const SelftestSettings& settings) {
    const std::string name = "DAC levels";
    return InOpening(port_name, name, [&](ComPort& port) {
        const auto supply = static_cast<float>(settings.vcc);
        const std::string channel = "ADC" + std::to_string(settings.loop_channel);
        BoardSetAdcRef(port, kAvcc);
        std::string measured;
        std::string reason;
        for (const std::uint8_t level : {0, 64, 128, 192, 255}) {
            BoardSetDac(port, kDacLevel, level, 0);
            AdcValues codes{};
            if (!ReadSettledAdc(port, codes)) return Failed(name, kShortAdc, measured);
            const int read = codes[static_cast<std::size_t>(settings.loop_channel)];
            const int expected = ExpectedLoopCode(level, supply);
            measured += (measured.empty() ? "" : ", ") + std::to_string(level) + " -> " +
                        std::to_string(read) + " (" + std::to_string(expected) + ")";
            if (reason.empty() && std::abs(read - expected) > settings.tolerance) {
                reason = channel + " read " + std::to_string(read) + " at DAC level " +
                         std::to_string(level) + ", expected " + std::to_string(expected) + " +- " +
                         std::to_string(settings.tolerance) + " under AVCC " +
                         core::VoltageText(supply, ".") + ": is " + channel +
                         " wired to the DAC output (--loop-channel), and is --vcc the "
                         "board's supply?";
            }
        }
        BoardSetDac(port, kDacOff, 0, 0);
        if (!reason.empty()) return Failed(name, reason, measured);
        return Passed(name, channel + " under AVCC, level -> read (expected): " + measured);
    });
}

StepReport CheckDacWaveforms(const std::string& port_name, const SelftestSettings& settings,
                             bool levels_passed) {
    const std::string name = "DAC waveforms";
    const std::string channel = "ADC" + std::to_string(settings.loop_channel);
    if (!levels_passed) {
        return Failed(name, "not checked: the DAC levels did not show on " + channel +
                                ", so its moving would prove nothing");
    }
    return InOpening(port_name, name, [&](ComPort& port) {
        // A waveform between 0 and 255 sweeps the whole range; an eighth of it is movement
        // no jitter makes. The board's waveform period is its own, so the channel is watched
        // for up to 3 s.
        constexpr int kMovement = 128;
        constexpr auto kWatch = milliseconds(3000);
        constexpr auto kSampleStep = milliseconds(20);
        std::string measured;
        for (const auto& [mode, mode_name] :
             {std::pair{2, "sawtooth"}, std::pair{3, "triangle"}, std::pair{4, "square"}}) {
            BoardSetDac(port, mode, 0, 255);
            const auto start = Clock::now();
            int low = 1023;
            int high = 0;
            while (high - low < kMovement && Clock::now() - start < kWatch) {
                AdcValues codes{};
                if (!BoardReadAdc(port, codes)) return Failed(name, kShortAdc, measured);
                const int code = codes[static_cast<std::size_t>(settings.loop_channel)];
                low = std::min(low, code);
                high = std::max(high, code);
                std::this_thread::sleep_for(kSampleStep);
            }
            const std::string seen = std::string(mode_name) + " " + std::to_string(low) + ".." +
                                     std::to_string(high) + " in " +
                                     std::to_string(MillisecondsSince(start)) + " ms";
            measured += (measured.empty() ? "" : ", ") + seen;
            if (high - low < kMovement) {
                BoardSetDac(port, kDacOff, 0, 0);
                return Failed(name,
                              "with the DAC on " + std::string(mode_name) + " " + channel +
                                  " stayed within " + std::to_string(low) + ".." +
                                  std::to_string(high) +
                                  " for 3 s: the board did not run the waveform",
                              measured);
            }
        }
        BoardSetDac(port, kDacOff, 0, 0);
        return Passed(name, channel + " moved: " + measured);
    });
}

StepReport CheckLcd(const std::string& port_name) {
    const std::string name = "LCD";
    const std::vector<std::string> pattern = {"KelvoM self-test", "0123456789ABCDEF"};
    const StepReport shown = InOpening(port_name, name, [&](ComPort& port) {
        BoardWriteLcd(port, pattern);
        // The text has no reply: the board answering right after it shows that it took the
        // text whole and is listening again.
        if (!BoardIsPresent(port)) {
            return Failed(name, "the board stopped answering after the LCD text");
        }
        return Passed(name, "");
    });
    if (!shown.passed) return shown;
    std::this_thread::sleep_for(milliseconds(1000));  // for whoever watches the display
    return InOpening(port_name, name, [&](ComPort& port) {
        BoardWriteLcd(port, {});
        if (!BoardIsPresent(port)) {
            return Failed(name, "the board stopped answering after the LCD was cleared");
        }
        return Passed(name, "\"" + pattern[0] + "\" / \"" + pattern[1] +
                                "\" shown for 1 s, then cleared (the board cannot report its "
                                "display back: look at it)");
    });
}

StepReport PutOutputsAtRest(const std::string& port_name, const SelftestSettings& settings) {
    const std::string name = "outputs at rest";
    return InOpening(port_name, name, [&](ComPort& port) {
        BoardSetDac(port, kDacOff, 0, 0);
        BoardSetLed1(port, false);
        BoardSetLed2(port, false);
        RegisterImage image;
        if (!ReadImage(port, image)) return Failed(name, kShortRegisters);
        std::string lit;
        for (const PortBit bit : settings.led_bits) {
            if (BitOf(image.port[static_cast<std::size_t>(bit.port)], bit.bit)) {
                lit += (lit.empty() ? "" : ", ") + BitName(bit);
            }
        }
        if (!lit.empty()) return Failed(name, "LED pins still high: " + lit);
        return Passed(name, "DAC off, LED1 and LED2 off");
    });
}

}  // namespace kelvo::cli
