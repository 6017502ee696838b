#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "command.h"

namespace kelvo::sim {

// A short account of a command for the board's journal, e.g. "L0  LED1 on" or
// "V 03  DAC triangle 16..240".
std::string DescribeCommand(const Command& command);

// A DAC setting as the board shows and journals it: "off", "level 128", "triangle 16..240";
// empty for a mode the board does not know.
std::string DacSettingText(std::uint8_t mode, std::uint8_t minimum, std::uint8_t maximum);

// Windows-1251 text from the wire as UTF-8, control bytes shown as ".".
std::string PrintableText(std::string_view cp1251);

// "C0 0F 00 02".
std::string HexRun(const std::uint8_t* bytes, std::size_t count);

}  // namespace kelvo::sim
