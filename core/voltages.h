#pragma once

#include <cstdint>

namespace kelvo {

// The voltages the panels show. Both are computed in extended precision (long double, the x87
// 80-bit format on x86 Linux) with the scale factor held as an extended constant, then rounded
// to single precision; the order of the operations is part of the result.

// An ADC channel: code × reference × (1/1023). Codes above 1023 are not clamped.
float AdcVolts(std::uint16_t code, float reference);

// A DAC level: level × (1/255) × supply.
float DacVolts(std::uint8_t level, float supply);

}  // namespace kelvo
