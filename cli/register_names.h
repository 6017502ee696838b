#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::cli {

// The twelve registers in the order of the board's register image: PORTB..PORTE,
// DDRB..DDRE, PINB..PINE.
inline constexpr std::array<std::string_view, 12> kRegisterNames = {
    "PORTB", "PORTC", "PORTD", "PORTE", "DDRB", "DDRC",
    "DDRD",  "DDRE",  "PINB",  "PINC",  "PIND", "PINE"};

// Position of a register name (any letter case) in the image.
std::optional<int> RegisterIndex(std::string_view name);

// A byte written as decimal, 0x hexadecimal or 0b binary: "64", "0x40", "0b01000000".
std::optional<std::uint8_t> ParseByte(std::string_view text);

}  // namespace kelvo::cli
