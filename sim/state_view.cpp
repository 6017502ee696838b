/*
 * Renders the simulated board as plain text and changes nothing in it. RenderBoard builds the
 * whole screen from the firmware's state, and the clock, DAC output, ADC codes and pin levels are
 * all computed for the one time passed in, so a screen shows a single moment. It formats journal
 * entries through JournalLine. The conditions reach it as finished text in LineStatus, in the form
 * DescribeConditions makes from the options.
 */
#include "state_view.h"

#include <array>
#include <cstdio>
#include <sstream>

#include "analog.h"
#include "command_text.h"
#include "value_text.h"
#include "wiring.h"

namespace kelvo::sim {
namespace {

constexpr std::size_t kLcdColumns = 16;

std::string Fixed(double value, int decimals) {
    // snprintf stops at 31 characters and a terminator, so an overlong number is cut short.
    // Fixed(2.5, 3) gives "2.500".
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

// One row of the 2 x 16 display: the line's first 16 characters, padded with spaces.
std::string LcdRow(const std::string& line) {
    // Cutting and padding count bytes and come before PrintableText, which is handed exactly 16 of
    // them: "Hello" gets 11 spaces.
    std::string row = line.substr(0, kLcdColumns);
    row.resize(kLcdColumns, ' ');
    return PrintableText(row);
}

std::string DacSummary(const DacSetting& dac, TimePoint now) {
    std::string text = DacSettingText(dac.mode, dac.minimum, dac.maximum);
    // An empty setting text would leave the line starting with a bare comma.
    if (text.empty()) text = "unknown mode, off";
    const std::uint8_t level = DacOutputLevel(dac, now);
    // to_string promotes the eight-bit level to int, so 128 prints as digits and not as one
    // character.
    return text + ", output " + std::to_string(level) + " (" + Fixed(DacOutputVolts(dac, now), 2) +
           " V)";
}

}  // namespace

std::string JournalLine(const JournalEntry& entry, TimePoint power_on) {
    const double seconds = std::chrono::duration<double>(entry.at - power_on).count();
    std::array<char, 24> stamp{};
    // An entry 1.5 s after power-on is stamped "1.500" behind five spaces. The columns line up
    // through 999999.999 s.
    std::snprintf(stamp.data(), stamp.size(), "%10.3f  ", seconds);
    return stamp.data() + entry.text;
}

std::string RenderBoard(const Firmware& firmware, const LineStatus& line, TimePoint now) {
    const BoardState& state = firmware.State();
    std::ostringstream out;
    out << "KelvoM simulated board  ";
    if (line.device.empty()) {
        out << "(port vanished)";
    } else {
        out << "on " << line.device;
    }
    if (!line.link.empty()) out << "  as " << line.link;
    out << "\n";
    if (!line.conditions.empty()) out << "Conditions: " << line.conditions << "\n";
    out << "\n";

    const std::string border = "+" + std::string(kLcdColumns, '-') + "+";
    out << "  LCD " << border << "   clock "
        << core::TimeOfDayText(ClockSecondsOfDay(state.clock, now)) << "\n";
    // "ON " carries a trailing space to be as wide as "off", which keeps LED2 in its column.
    out << "      |" << LcdRow(state.lcd[0]) << "|   LED1 " << (Led1Lit(state) ? "ON " : "off")
        << "  LED2 " << (Led2Lit(state) ? "ON" : "off") << "\n";
    out << "      |" << LcdRow(state.lcd[1]) << "|";
    if (state.lcd_dropped_lines > 0) {
        out << "   (+" << state.lcd_dropped_lines << " more line"
            << (state.lcd_dropped_lines == 1 ? "" : "s") << ", not shown)";
    }
    out << "\n      " << border << "\n\n";

    out << "  DAC  " << DacSummary(state.dac, now) << "\n";
    // The reference's enum value is the index here, so the names must stand in the enum's order.
    out << "  ADC  reference " << kAdcReferenceNames[static_cast<std::size_t>(state.reference)]
        << " (" << Fixed(ReferenceVolts(state.reference), 3) << " V)\n";
    // One conversion supplies the codes of all eight rows. The volts beside them are asked for by
    // channel and time, not worked back from the code.
    const AdcCodes codes = ConvertAdc(state, now);
    for (int channel = 0; channel < 8; ++channel) {
        std::array<char, 80> row{};
        // The temporary string gives %s its terminated text and lives until snprintf returns. The
        // row holds 79 characters, and a longer one would lose its line break too.
        std::snprintf(row.data(), row.size(), "       ADC%d %4u  %5.2f V  %s\n", channel,
                      static_cast<unsigned>(codes[static_cast<std::size_t>(channel)]),
                      AdcInputVolts(channel, state, now),
                      std::string(AdcChannelName(channel)).c_str());
        out << row.data();
    }
    // PIN is worked out from PORT, DDR and the wiring: with PORTC 0F and DDRC 00 it is 0F, or 0E
    // while the button on PC0 is pressed.
    const PortRun pins = PinLevels(state, now);
    out << "\n             B  C  D  E\n";
    out << "  PORT      " << HexRun(state.port.data(), 4) << "\n";
    out << "  DDR       " << HexRun(state.ddr.data(), 4) << "\n";
    out << "  PIN       " << HexRun(pins.data(), 4) << "\n\n";

    out << "  Commands " << firmware.Commands() << ", ignored bytes " << firmware.IgnoredBytes()
        << ", goodbyes " << state.quits << "\n";
    for (const JournalEntry& entry : firmware.Journal()) {
        out << "  " << JournalLine(entry, state.power_on) << "\n";
    }
    return out.str();
}

std::string DescribeConditions(const SimOptions& options) {
    std::string text;
    const auto add = [&text](const std::string& part) {
        text += (text.empty() ? "" : ", ") + part;
    };
    if (options.line_speed) add("line speed 19200 baud");
    if (options.faults.silent) add("silent");
    if (options.faults.late_first_byte.count() > 0) {
        add("first reply byte " + std::to_string(options.faults.late_first_byte.count()) +
            " ms late");
    }
    if (options.faults.garbage_after > 0) {
        add(std::to_string(options.faults.garbage_after) + " stray bytes after each reply");
    }
    // Tests whether a value is set, not its size, so a cut to 0 bytes is reported as well.
    if (options.faults.cut_reply) {
        add("replies cut to " + std::to_string(*options.faults.cut_reply) + " bytes");
    }
    // return_after has a default, so it is mentioned only along with a vanishing: 2000 ms reads
    // "2.0 s".
    if (options.vanish_after) {
        add("vanishes after " + std::to_string(*options.vanish_after) + " commands for " +
            Fixed(static_cast<double>(options.return_after.count()) / 1000.0, 1) + " s");
    }
    return text;
}

}  // namespace kelvo::sim
