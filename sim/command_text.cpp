/*
 * Turns decoded commands and raw bytes into the short texts the board shows and journals.
 * DescribeCommand picks a wording by kind and leaves the parts to small formatters, which share
 * Hex for bytes and PrintableText for text from the wire. Nothing here changes the board's state,
 * and a mode or reference index outside its name table gets a wording of its own instead of a
 * lookup.
 */
#include "command_text.h"

#include <array>
#include <cstdio>

#include "cp1251.h"
#include "value_text.h"

namespace kelvo::sim {
namespace {

std::string Hex(std::uint8_t byte) {
    std::array<char, 3> text{};
    std::snprintf(text.data(), text.size(), "%02X", static_cast<unsigned>(byte));
    return text.data();
}

std::string Quoted(const Bytes& line) {
    return "\"" + PrintableText(std::string(line.begin(), line.end())) + "\"";
}

std::string DacText(const Bytes& data) {
    const std::uint8_t mode = data.at(0);
    // Bytes the command did not carry are shown as 0; empty data already throws from at(0) above.
    const std::string setting =
        DacSettingText(mode, data.size() > 1 ? data[1] : 0, data.size() > 2 ? data[2] : 0);
    return "V " + Hex(mode) + "  DAC " + (setting.empty() ? "mode unknown, off" : setting);
}

std::string ReferenceText(std::uint8_t index) {
    const std::string prefix = "AF " + Hex(index) + "  ";
    if (index < kAdcReferenceNames.size()) {
        return prefix + "reference " + std::string(kAdcReferenceNames[index]);
    }
    return prefix + "reference unknown, ignored";
}

}  // namespace

std::string DacSettingText(std::uint8_t mode, std::uint8_t minimum, std::uint8_t maximum) {
    if (mode >= kDacModeNames.size()) return "";
    std::string text(kDacModeNames[mode]);
    // A level has one value, which travels in minimum; maximum is then left out of the text.
    if (mode == kDacLevel) text += " " + std::to_string(minimum);
    if (IsDacWaveform(mode)) text += " " + std::to_string(minimum) + ".." + std::to_string(maximum);
    return text;
}

std::string PrintableText(std::string_view cp1251) {
    std::string shown(cp1251);
    for (char& c : shown) {
        // Compared as unsigned: where char is signed, Windows-1251 letters from 0x80 up would be
        // negative and turn into dots.
        if (static_cast<unsigned char>(c) < 0x20) c = '.';
    }
    return Cp1251ToUtf8(shown);
}

std::string HexRun(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : " ") + Hex(bytes[i]);
    return text;
}

std::string DescribeCommand(const Command& command) {
    switch (command.kind) {
        case CommandKind::kIdentity:
            return "?  identity";
        case CommandKind::kCrystal:
            return "X  crystal";
        case CommandKind::kSetTime:
            return "T  clock set to " + core::TimeOfDayText(TimeOfDayOf(command));
        case CommandKind::kQuit:
            return "Q  the PC said goodbye";
        case CommandKind::kLed: {
            // The digit holds both the LED and the direction: '3' gives code 3, so 3 / 2 + 1 names
            // LED2 and the odd code means off.
            const int code = command.data.at(0) - '0';
            return "L" + std::to_string(code) + "  LED" + std::to_string(code / 2 + 1) +
                   (code % 2 == 0 ? " on" : " off");
        }
        case CommandKind::kReadPorts:
            return "PR  registers read";
        case CommandKind::kWritePorts:
            // HexRun reads four bytes from each pointer, so data must hold 12 bytes.
            return "PW  PORT " + HexRun(&command.data.at(0), 4) + "  DDR " +
                   HexRun(&command.data.at(4), 4) + "  PIN " + HexRun(&command.data.at(8), 4) +
                   " (ignored)";
        case CommandKind::kReadAdc:
            return "AR  ADC read";
        case CommandKind::kSetAdcRef:
            return ReferenceText(command.data.at(0));
        case CommandKind::kSetDac:
            return DacText(command.data);
        case CommandKind::kLcd:
            return "D  LCD " + Quoted(command.lines.at(0)) + " / " + Quoted(command.lines.at(1));
        case CommandKind::kLcdMoreLine:
            return "D  one more line, not shown: " + Quoted(command.lines.at(0));
    }
    return "?";
}

}  // namespace kelvo::sim
