#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "register_image.h"

namespace kelvo::cli {

// Position of a register name (any letter case) in the image.
std::optional<int> RegisterIndex(std::string_view name);

// A byte written as decimal, 0x hexadecimal or 0b binary: "64", "0x40", "0b01000000".
std::optional<std::uint8_t> ParseByte(std::string_view text);

}  // namespace kelvo::cli
