#include "command_text.h"

#include <array>
#include <cstdio>

#include "cp1251.h"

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
    const std::string minimum = data.size() > 1 ? std::to_string(data[1]) : "";
    const std::string maximum = data.size() > 2 ? std::to_string(data[2]) : "";
    const std::string prefix = "V " + Hex(mode) + "  DAC ";
    switch (mode) {
        case 0:
            return prefix + "off";
        case 1:
            return prefix + "level " + minimum;
        case 2:
            return prefix + "sawtooth " + minimum + ".." + maximum;
        case 3:
            return prefix + "triangle " + minimum + ".." + maximum;
        case 4:
            return prefix + "square " + minimum + ".." + maximum;
        default:
            return prefix + "mode unknown, off";
    }
}

std::string ReferenceText(std::uint8_t index) {
    static constexpr std::array<const char*, 3> kNames = {"AREF", "AVCC", "IntRef"};
    const std::string prefix = "AF " + Hex(index) + "  ";
    if (index < kNames.size()) return prefix + "reference " + kNames[index];
    return prefix + "reference unknown, ignored";
}

std::uint32_t BigEndian(const Bytes& data) {
    std::uint32_t value = 0;
    for (const std::uint8_t byte : data) value = (value << 8) | byte;
    return value;
}

}  // namespace

std::string TimeOfDayText(std::uint32_t seconds) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%02u:%02u:%02u", seconds / 3600 % 100,
                  seconds / 60 % 60, seconds % 60);
    return text.data();
}

std::string PrintableText(std::string_view cp1251) {
    std::string shown(cp1251);
    for (char& c : shown) {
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
            return "T  clock set to " + TimeOfDayText(BigEndian(command.data) % (24 * 3600));
        case CommandKind::kQuit:
            return "Q  the PC said goodbye";
        case CommandKind::kLed: {
            const int code = command.data.at(0) - '0';
            return "L" + std::to_string(code) + "  LED" + std::to_string(code / 2 + 1) +
                   (code % 2 == 0 ? " on" : " off");
        }
        case CommandKind::kReadPorts:
            return "PR  registers read";
        case CommandKind::kWritePorts:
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
