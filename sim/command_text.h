#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "command.h"

namespace kelvo::sim {

// A short account of a command for the board's journal, e.g. "L0  LED1 on" or
// "V 03  DAC triangle 16..240".
std::string DescribeCommand(const Command& command);

// "HH:MM:SS" for seconds since midnight.
std::string TimeOfDayText(std::uint32_t seconds);

// Windows-1251 text from the wire as UTF-8, control bytes shown as ".".
std::string PrintableText(std::string_view cp1251);

// "C0 0F 00 02".
std::string HexRun(const std::uint8_t* bytes, std::size_t count);

}  // namespace kelvo::sim
