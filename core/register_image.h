#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "board_vocabulary.h"

namespace kelvo {

// The twelve registers as the board reads and writes them: the PORT, DDR and PIN runs, each
// in the order of ports B, C, D, E.
struct RegisterImage {
    RegisterRun port{};
    RegisterRun ddr{};
    RegisterRun pin{};

    bool operator==(const RegisterImage&) const = default;
};

// The twelve registers' names in the order of the image.
inline constexpr std::array<std::string_view, 12> kRegisterNames = {
    "PORTB", "PORTC", "PORTD", "PORTE", "DDRB", "DDRC",
    "DDRD",  "DDRE",  "PINB",  "PINC",  "PIND", "PINE"};

// Register i of the image in the board's order: PORTB..PORTE, DDRB..DDRE, PINB..PINE (0..11).
std::uint8_t& ImageRegister(RegisterImage& image, int index);
std::uint8_t ImageRegister(const RegisterImage& image, int index);

// The port panel shows the registers in rows PORTB, DDRB, PINB, PORTC, ... PINE: row 3p + r
// is register r (PORT, DDR, PIN) of port p (B, C, D, E).
std::uint8_t RowRegister(const RegisterImage& image, int row);
void SetRowRegister(RegisterImage& image, int row, std::uint8_t value);
// The name of the register a row shows, from kRegisterNames.
std::string_view RowRegisterName(int row);

// The eight bit boxes of a row from left to right, which stand for bits 7 down to 0.
using RowBits = std::array<bool, 8>;
RowBits BitsOfRegister(std::uint8_t value);
std::uint8_t RegisterOfBits(const RowBits& bits);

}  // namespace kelvo
