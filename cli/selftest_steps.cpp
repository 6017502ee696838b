/*
 * Holds the checks of the self-test and the table that orders them. Most checks open the port for
 * themselves through InOpening, talk to the board and return a passed, sent or failed report. What
 * one step leaves for a later one travels in the SelftestRun: the identity step stores the stray
 * bytes that the next step judges, and the DAC level step decides whether the waveform step can
 * prove anything. Numbers meant for the record go into its measurement field. The order of the
 * table is therefore part of the logic.
 */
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

const char* const kGone =
    "the port does not open: the board or its USB adapter went away (kelvo-cli list tells why)";

// The reason comes first here although the report stores the measured text first, so that a
// failure without a measurement can leave it out.
StepReport Failed(std::string reason, std::string measured = "") {
    return {Verdict::kFailed, std::move(measured), std::move(reason)};
}

StepReport Passed(std::string measured) {
    return {Verdict::kPassed, std::move(measured), ""};
}

StepReport Sent(std::string measured) {
    return {Verdict::kSent, std::move(measured), ""};
}

// The port's device is no longer there (a port that another program took meanwhile is).
bool Vanished(const std::string& port_name) {
    // Opens the port once more just to learn the cause of a failure. InOpening closes its own port
    // before calling this, so that its own handle does not get in the way.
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
StepReport InOpening(const std::string& port_name, Check check, const char* unopened = kGone) {
    ComPort port;
    const bool opened = OpenComPort(port, port_name);
    StepReport report = opened ? check(port) : Failed(unopened);
    const bool failed = report.verdict == Verdict::kFailed;
    // Asked before the port is closed, since the question concerns this very opening.
    const bool hung_up = opened && failed && ComPortGone(port);
    CloseComPort(port);
    // The second opening is tried only after a failed check whose port had not hung up, so passing
    // steps do not pay for it. The original reason stays in brackets inside the new one.
    if (opened && failed && (hung_up || Vanished(port_name))) {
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
        // Two digits and the terminating zero need three characters.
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
    // The limit ends the loop even when a line never falls quiet. The byte is looked at only after
    // the time-out flag, because a read that timed out has none to give.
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
    // Counted from the moment of the request, not from this call, so the time already spent
    // waiting for the first reply is part of the second.
    const auto deadline = sent + milliseconds(1000);
    bool timed_out = false;
    while (Clock::now() < deadline && !ComPortGone(port)) {
        ReadByte(port, timed_out);
        if (!timed_out) {
            const long long late = MillisecondsSince(sent);
            // Takes in the rest of the late answer, up to 64 bytes, before the report is made.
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
    // The second read overwrites the codes of the first; if the first fails, the second is not
    // tried.
    return BoardReadAdc(port, codes) && BoardReadAdc(port, codes);
}

std::string BitName(PortBit bit) {
    return std::string(kRegisterNames[static_cast<std::size_t>(bit.port)]) + "." +
           std::to_string(bit.bit);
}

// BitOf(0x40, 6) is true, because shifting 0x40 right by 6 leaves 1.
bool BitOf(std::uint8_t value, int bit) {
    return ((value >> bit) & 1) != 0;
}

const char* const kShortRegisters =
    "the reply to the register read came short (12 bytes expected): a reply fault of the "
    "board's firmware or its line";
const char* const kShortAdc =
    "the reply to the ADC read came short (16 bytes expected): a reply fault of the board's "
    "firmware or its line";

// Has to run first: its verdict decides whether the other steps run, and it collects the stray
// bytes for the line check. It passes its own text for a port that does not open, because at this
// point no board has been seen that could have gone away.
StepReport CheckIdentity(SelftestRun& run) {
    return InOpening(
        run.port,
        [&](ComPort& port) {
            // Taken before the request goes out, so that the lateness NoAnswerReason reports
            // includes the whole wait.
            const auto sent = Clock::now();
            const std::string identity = BoardGetId(port);
            if (identity.empty()) return Failed(NoAnswerReason(port, sent));
            if (!IsKelvoIdentity(identity)) {
                // The foreign identity is also passed on as the measured text, so that the report
                // and the record show what answered.
                return Failed("the answer \"" + identity +
                                  "\" is not a KelvoM board's (it must begin with \"" +
                                  std::string(kIdentityPrefix) + "\")",
                              identity);
            }
            // Reads on until the line is quiet, at most 32 bytes; what arrives here is not part of
            // the identity.
            run.stray = Drain(port, 32);
            return Passed(identity);
        },
        "the port does not open (kelvo-cli list tells why)");
}

// Opens no port; it judges the bytes that CheckIdentity left in the run.
StepReport CheckLineQuiet(SelftestRun& run) {
    const std::vector<std::uint8_t>& stray = run.stray;
    // Both limits are 0, so a single stray byte is already outside them. The number is set before
    // the verdict, so a pass is recorded with its 0 as well.
    run.measurement = Measurement{static_cast<double>(stray.size()), "bytes", 0.0, 0.0};
    if (stray.empty()) return Passed("nothing after the identity reply");
    return Failed(std::to_string(stray.size()) + " stray bytes came after the identity reply (" +
                      ByteList(stray) +
                      "): noise on the line, a wrong baud rate or firmware that sends more "
                      "than it should",
                  ByteList(stray));
}

StepReport CheckCrystal(SelftestRun& run) {
    return InOpening(run.port, [](ComPort& port) {
        const std::string crystal = BoardGetXtal(port);
        if (crystal.empty()) return Failed("no crystal text came back");
        const bool readable = std::none_of(crystal.begin(), crystal.end(), [](char c) {
            // The cast matters where char is signed: a byte such as 0xE9 would be negative there,
            // compare as less than 0x20 and be taken for a control byte.
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
        if (!readable) {
            return Failed("the crystal text holds control bytes: a garbled reply", crystal);
        }
        return Passed(crystal);
    });
}

StepReport CheckClock(SelftestRun& run) {
    return InOpening(run.port, [](ComPort& port) {
        // Worked out after the port is open, so that the opening does not make the time stale.
        const std::uint32_t seconds = SecondsSinceLocalMidnight(std::chrono::system_clock::now());
        if (!BoardSetTimeOfDay(port, seconds)) {
            return Failed("the port took no bytes");
        }
        // The clock has no reply: the board answering right after it shows that it took the
        // seconds whole and is listening again.
        if (!BoardIsPresent(port)) {
            return Failed("the board stopped answering after the clock was set");
        }
        return Sent("set to " + core::TimeOfDayText(seconds) +
                    " (the board cannot report its clock back)");
    });
}

// Expects led to be 1 or 2, which picks entry 0 or 1 of the LED bits. The pin is switched on and
// off with a register read after each, because a single read could not tell a pin that follows
// from one that is stuck.
StepReport CheckLed(SelftestRun& run, int led) {
    const PortBit bit = run.settings.led_bits[static_cast<std::size_t>(led - 1)];
    const std::string name = "LED" + std::to_string(led);
    return InOpening(run.port, [&](ComPort& port) {
        const auto set = led == 1 ? BoardSetLed1 : BoardSetLed2;
        RegisterImage on;
        RegisterImage off;
        set(port, true);
        if (!ReadImage(port, on)) return Failed(kShortRegisters);
        set(port, false);
        if (!ReadImage(port, off)) return Failed(kShortRegisters);
        const bool lit = BitOf(on.port[static_cast<std::size_t>(bit.port)], bit.bit);
        // True when the bit is 0, which is why the text below prints "0" for dark.
        const bool dark = !BitOf(off.port[static_cast<std::size_t>(bit.port)], bit.bit);
        const std::string measured = BitName(bit) + " " + (lit ? "1" : "0") + " when on, " +
                                     (dark ? "0" : "1") + " when off";
        // A pin stuck low gives lit false, and the message says that switching the LED on left it
        // at 0; a pin stuck high gives dark false, and it says that switching off left it at 1. If
        // both are wrong, the switching on is reported.
        if (!lit || !dark) {
            return Failed("switching " + name + " " + (lit ? "off" : "on") + " left " +
                              BitName(bit) + " at " + (lit ? "1" : "0") +
                              ": the board did not switch the LED's pin (or --led-bits names "
                              "another pin)",
                          measured);
        }
        // The direction is tested after the level, since a port bit can follow the command while
        // the pin is still an input and drives nothing.
        const bool output = BitOf(on.ddr[static_cast<std::size_t>(bit.port)], bit.bit);
        if (!output) {
            return Failed(BitName(bit) +
                              " follows, but its DDR bit is 0: the pin is an input "
                              "and the LED stays dark",
                          measured);
        }
        return Passed(measured);
    });
}

// Steps the DAC through five levels and compares the loop channel with the code expected for each.
// A level out of tolerance does not end the loop, so the measured text shows the whole series and
// helps to tell an offset from a missing wire.
StepReport CheckDacLevels(SelftestRun& run) {
    const SelftestSettings& settings = run.settings;
    StepReport report = InOpening(run.port, [&](ComPort& port) {
        const auto supply = static_cast<float>(settings.vcc);
        const std::string channel = "ADC" + std::to_string(settings.loop_channel);
        // The expected codes are computed with one supply voltage for both the DAC and the ADC, so
        // the ADC has to measure against AVCC as well.
        BoardSetAdcRef(port, static_cast<int>(AdcReference::kAvcc));
        std::string measured;
        std::string reason;
        int worst = 0;  // the largest difference from the expected code
        for (const std::uint8_t level : {0, 64, 128, 192, 255}) {
            BoardSetDac(port, kDacLevel, level, 0);
            AdcValues codes{};
            if (!ReadSettledAdc(port, codes)) return Failed(kShortAdc, measured);
            const int read = codes[static_cast<std::size_t>(settings.loop_channel)];
            const int expected = ExpectedLoopCode(level, supply);
            measured += (measured.empty() ? "" : ", ") + std::to_string(level) + " -> " +
                        std::to_string(read) + " (" + std::to_string(expected) + ")";
            // Differences of 3, 6 and 2 leave 6 here; with a tolerance of 8 that passes, with 5 it
            // fails.
            worst = std::max(worst, std::abs(read - expected));
            // Updated at every level, so that a short reply later on still leaves the worst
            // difference seen until then.
            run.measurement = Measurement{static_cast<double>(worst), "ADC steps", 0.0,
                                          static_cast<double>(settings.tolerance)};
            // Only the first level out of tolerance gives the reason; equality with the tolerance
            // still passes.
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
        if (!reason.empty()) return Failed(reason, measured);
        return Passed(channel + " under AVCC, level -> read (expected): " + measured);
    });
    // Read by CheckDacWaveforms, which must run after this step. A failed opening clears it as
    // well, because the verdict is then failed.
    run.levels_shown = report.verdict == Verdict::kPassed;
    return report;
}

// Runs the three waveforms one after another and watches how far the loop channel moves. A
// waveform that does not move it enough ends the step at once, and the later ones are not tried.
StepReport CheckDacWaveforms(SelftestRun& run) {
    const SelftestSettings& settings = run.settings;
    const std::string channel = "ADC" + std::to_string(settings.loop_channel);
    if (!run.levels_shown) {
        return Failed("not checked: the DAC levels did not show on " + channel +
                      ", so its moving would prove nothing");
    }
    return InOpening(run.port, [&](ComPort& port) {
        // A waveform between 0 and 255 sweeps the whole range; an eighth of it is movement
        // no jitter makes. The board's waveform period is its own, so the channel is watched
        // for up to 3 s.
        constexpr int kMovement = 128;
        constexpr auto kWatch = milliseconds(3000);
        constexpr auto kSampleStep = milliseconds(20);
        std::string measured;
        // Begins at the largest possible movement, so the first waveform replaces it or equals it.
        // Movements of 200, 140 and 900 leave 140.
        int smallest = 1023;  // the least movement of the three waveforms
        for (const DacMode mode : {kDacSawtooth, kDacTriangle, kDacSquare}) {
            const std::string_view mode_name = kDacModeNames[mode];
            BoardSetDac(port, mode, 0, 255);
            const auto start = Clock::now();
            // The bounds start crossed over, so the first code sets both and the loop is entered
            // at least once: high - low begins at -1023.
            int low = 1023;
            int high = 0;
            // Ends as soon as the movement is enough. Codes 500, 560 and 640 stop it at 140 steps,
            // so the range in the report shows how far the channel was followed, not the
            // waveform's full swing.
            while (high - low < kMovement && Clock::now() - start < kWatch) {
                AdcValues codes{};
                if (!BoardReadAdc(port, codes)) return Failed(kShortAdc, measured);
                const int code = codes[static_cast<std::size_t>(settings.loop_channel)];
                low = std::min(low, code);
                high = std::max(high, code);
                std::this_thread::sleep_for(kSampleStep);
            }
            const std::string seen = std::string(mode_name) + " " + std::to_string(low) + ".." +
                                     std::to_string(high) + " in " +
                                     std::to_string(MillisecondsSince(start)) + " ms";
            measured += (measured.empty() ? "" : ", ") + seen;
            smallest = std::min(smallest, high - low);
            // Has a lower limit and no upper one, since more movement is no fault. It is set
            // before the verdict, so a failing waveform is recorded with its number.
            run.measurement = Measurement{static_cast<double>(smallest), "ADC steps",
                                          static_cast<double>(kMovement), std::nullopt};
            if (high - low < kMovement) {
                BoardSetDac(port, kDacOff, 0, 0);
                return Failed("with the DAC on " + std::string(mode_name) + " " + channel +
                                  " stayed within " + std::to_string(low) + ".." +
                                  std::to_string(high) +
                                  " for 3 s: the board did not run the waveform",
                              measured);
            }
        }
        BoardSetDac(port, kDacOff, 0, 0);
        return Passed(channel + " moved: " + measured);
    });
}

// Uses two openings, one to show the pattern and one to clear it, so the port is closed during the
// second in between. If the first fails, its report is returned without the wait.
StepReport CheckLcd(SelftestRun& run) {
    const std::vector<std::string> pattern = {"KelvoM self-test", "0123456789ABCDEF"};
    const StepReport shown = InOpening(run.port, [&](ComPort& port) {
        BoardWriteLcd(port, pattern);
        // The text has no reply: the board answering right after it shows that it took the
        // text whole and is listening again.
        if (!BoardIsPresent(port)) return Failed("the board stopped answering after the LCD text");
        // The text stays empty because this report is used for its verdict only; the second
        // opening words the final one.
        return Sent("");
    });
    if (shown.verdict == Verdict::kFailed) return shown;
    std::this_thread::sleep_for(milliseconds(1000));  // for whoever watches the display
    return InOpening(run.port, [&](ComPort& port) {
        // An empty list of lines clears the display.
        BoardWriteLcd(port, {});
        if (!BoardIsPresent(port)) {
            return Failed("the board stopped answering after the LCD was cleared");
        }
        return Sent("\"" + pattern[0] + "\" / \"" + pattern[1] +
                    "\" shown for 1 s, then cleared (the board cannot report its display back: "
                    "look at it)");
    });
}

// The last step, which RunSteps also runs after a stop. It sends all three commands before it
// reads the registers, so a short reply cannot keep an output from being switched off.
StepReport PutOutputsAtRest(SelftestRun& run) {
    return InOpening(run.port, [&](ComPort& port) {
        BoardSetDac(port, kDacOff, 0, 0);
        BoardSetLed1(port, false);
        BoardSetLed2(port, false);
        RegisterImage image;
        if (!ReadImage(port, image)) return Failed(kShortRegisters);
        std::string lit;
        // Goes through both LED bits before judging, so the reason names every pin that is still
        // high.
        for (const PortBit bit : run.settings.led_bits) {
            if (BitOf(image.port[static_cast<std::size_t>(bit.port)], bit.bit)) {
                lit += (lit.empty() ? "" : ", ") + BitName(bit);
            }
        }
        if (!lit.empty()) return Failed("LED pins still high: " + lit);
        return Passed("DAC off, LED1 and LED2 off");
    });
}

}  // namespace

// Built once and returned by reference, so callers may hold on to it. The order is binding: the
// identity step comes first because RunSteps takes the board's presence from it, the line check
// follows it, the DAC levels come before the waveforms, and the step that puts the outputs at rest
// must stay last to run after a stop. The record looks up "crystal" by its name.
const std::vector<SelftestStep>& SelftestSteps() {
    static const std::vector<SelftestStep> steps = {
        {"identity",
         "the board answers \"?\" with a text beginning \"KV\"; a late answer\n"
         "is told apart from none",
         CheckIdentity},
        {"line quiet", "no stray byte follows the identity reply", CheckLineQuiet},
        {"crystal", "the crystal text comes back readable; not that the crystal runs",
         CheckCrystal},
        {"clock",
         "SENT: the clock command went out and the board answers after it;\n"
         "it cannot report its clock back, so whether it keeps the time is\n"
         "not shown",
         CheckClock},
        {"LED1",
         "the LED's bit (--led-bits) reads 1 when on and 0 when off, and\n"
         "the pin is an output; not that the LED itself lights",
         [](SelftestRun& run) { return CheckLed(run, 1); }},
        {"LED2", "as LED1, for the second LED", [](SelftestRun& run) { return CheckLed(run, 2); }},
        {"DAC levels",
         "levels 0, 64, 128, 192 and 255 read back on the ADC channel wired\n"
         "to the DAC (--loop-channel) under AVCC (--vcc), within --tolerance\n"
         "steps: the DAC and that channel work together",
         CheckDacLevels},
        {"DAC waveforms",
         "sawtooth, triangle and square move the loop channel; not their\n"
         "shape or period",
         CheckDacWaveforms},
        {"LCD",
         "SENT: a test pattern for 1 s, then a clear, went out and the board\n"
         "answers after each; it cannot report its display back: look at it",
         CheckLcd},
        {"outputs at rest", "the DAC off and both LED bits read back 0 (also after Ctrl+C)",
         PutOutputsAtRest},
    };
    return steps;
}

// Tries all 1024 codes and keeps the one whose voltage lies closest to the DAC's, using the same
// conversions as the rest of the program instead of a formula of its own.
int ExpectedLoopCode(std::uint8_t level, float supply) {
    const float volts = DacVolts(level, supply);
    int best = 0;
    for (int code = 1; code <= 1023; ++code) {
        const auto code_u = static_cast<std::uint16_t>(code);
        // The strict comparison keeps the lower code on a tie: if 513 and 514 were equally far
        // away, 513 would stay.
        if (std::fabs(AdcVolts(code_u, supply) - volts) <
            std::fabs(AdcVolts(static_cast<std::uint16_t>(best), supply) - volts)) {
            best = code;
        }
    }
    return best;
}

}  // namespace kelvo::cli
