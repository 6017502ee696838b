#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The texts the panels show, as UTF-8. The window shows them through its QString wrappers
// (app/text_formats.h); kelvo-cli prints them as they are.
namespace kelvo::core {

// "0x" and the value in upper-case hexadecimal, zero-padded to at least min_digits digits; a
// wider value keeps all its digits.
std::string HexText(std::uint32_t value, int min_digits);

// An ADC code as the panel shows it: 0x000, 0x3FF, and 0x1000 for a code above 0xFFF.
std::string AdcCodeText(std::uint16_t code);

// A register byte as the panel shows it: 0x00, 0xA5.
std::string RegisterText(std::uint8_t value);

// A voltage as the panels show it: rounded once, half away from zero, to at most four
// significant digits and at most two decimals, then written with exactly two decimals, the
// given separator and " V": "2,50 V", "999,90 V" for 999.94, "100,00 V" for 99.995. A value
// that rounds to zero has no sign. From 10000 on it takes an exponent form with four
// significant digits, "1,235E4 V"; infinity and NaN are written "inf V", "-inf V", "nan V".
std::string VoltageText(float volts, std::string_view decimal_separator);

// The number of VoltageText without " V": "2,50", "1,235E4", "inf".
std::string VoltageNumberText(float volts, std::string_view decimal_separator);

// The voltage of the internal reference (kInternalReferenceVolts) as the reference field shows
// it: "2,56".
std::string InternalReferenceText(std::string_view decimal_separator);

// A time of day given in seconds since midnight as "HH:MM:SS".
std::string TimeOfDayText(std::uint32_t seconds_since_midnight);

}  // namespace kelvo::core
