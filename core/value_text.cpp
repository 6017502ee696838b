/*
 * Builds the texts from plain digit strings, without the C++ locale. Hexadecimal texts share one
 * padding function. A voltage is first expanded to its exact decimal digits, then cut to the
 * digits to be shown, and the first digit dropped decides the rounding; the rest is integer
 * arithmetic, so no second rounding creeps in. Values of 10000 and more, before or after rounding,
 * go to the exponent form.
 */
#include "value_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "board_vocabulary.h"

namespace kelvo::core {
namespace {

// Every float is a binary fraction with at most 149 fractional bits, so 149 decimals write it
// exactly, and the digit after the last one kept decides a half-away-from-zero rounding alone.
constexpr int kExactFloatDecimals = 149;

// Expects decimal digits alone; an empty text gives 0, which serves for a voltage below 1 and for
// a cut that keeps no decimals.
std::uint64_t DigitsValue(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

bool RoundsUp(char next_digit) {
    return next_digit >= '5';
}

std::string SignText(float volts) {
    return std::signbit(volts) ? "-" : "";
}

std::string ZeroPadded(std::uint64_t value, std::size_t digits) {
    std::string text = std::to_string(value);
    if (text.size() < digits) text.insert(0, digits - text.size(), '0');
    return text;
}

// mantissa holds four significant digits, 1000 to 9999.
std::string ExponentText(float volts, std::uint64_t mantissa, std::size_t exponent,
                         std::string_view separator) {
    // The last three digits need their zeros: a mantissa of 1005 is written "1", the separator and
    // "005".
    return SignText(volts) + std::to_string(mantissa / 1000) + std::string(separator) +
           ZeroPadded(mantissa % 1000, 3) + 'E' + std::to_string(exponent);
}

std::string NotFiniteText(float volts) {
    if (std::isnan(volts)) return "nan";
    return std::signbit(volts) ? "-inf" : "inf";
}

}  // namespace

std::string HexText(std::uint32_t value, int min_digits) {
    // Eight digits hold any 32-bit value, so to_chars cannot run out of room.
    std::array<char, 8> digits{};
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
    std::string text(digits.data(), end);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
    const auto wanted = static_cast<std::size_t>(std::max(min_digits, 0));
    if (text.size() < wanted) text.insert(0, wanted - text.size(), '0');
    return "0x" + text;
}

std::string AdcCodeText(std::uint16_t code) {
    return HexText(code, 3);
}

std::string RegisterText(std::uint8_t value) {
    return HexText(value, 2);
}

std::string VoltageText(float volts, std::string_view decimal_separator) {
    return VoltageNumberText(volts, decimal_separator) + " V";
}

std::string InternalReferenceText(std::string_view decimal_separator) {
    return VoltageNumberText(static_cast<float>(kInternalReferenceVolts), decimal_separator);
}

std::string TimeOfDayText(std::uint32_t seconds) {
    std::array<char, 16> text{};
    // Hours do not wrap at 24: 90000 gives "25:00:00". Even the largest 32-bit value,
    // "1193046:28:15", fits the buffer with its NUL.
    std::snprintf(text.data(), text.size(), "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text.data();
}

std::string VoltageNumberText(float volts, std::string_view decimal_separator) {
    if (!std::isfinite(volts)) return NotFiniteText(volts);

    // The largest float has 39 digits before the point, so the conversion always fits.
    std::array<char, 40 + 1 + kExactFloatDecimals> buffer{};
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(volts),
                                    std::chars_format::fixed, kExactFloatDecimals)
                          .ptr;
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction = text.substr(point + 1);
    if (whole == "0") whole = {};

    if (whole.size() > 4) {
        // 12345 keeps 1234, and the 5 after it makes 1235 with exponent 4. 99995 rounds up to
        // 10000, a fifth digit, so it becomes 1000 with exponent 5.
        std::uint64_t mantissa = DigitsValue(whole.substr(0, 4)) + (RoundsUp(whole[4]) ? 1 : 0);
        std::size_t exponent = whole.size() - 1;
        if (mantissa == 10000) {
            mantissa = 1000;
            ++exponent;
        }
        return ExponentText(volts, mantissa, exponent, decimal_separator);
    }

    // Four significant digits leave two decimals below 100, one below 1000, none below 10000.
    constexpr std::array<std::uint64_t, 3> kPowersOfTen{1, 10, 100};
    const std::size_t decimals = std::min<std::size_t>(2, 4 - whole.size());
    // The number is counted in units of the last decimal kept. For 999.94 that is one decimal:
    // 9990 + 9 = 9999, the following 4 drops, and 99990 hundredths are written as 999 and 90.
    std::uint64_t rounded =
        DigitsValue(whole) * kPowersOfTen[decimals] + DigitsValue(fraction.substr(0, decimals));
    if (RoundsUp(fraction[decimals])) ++rounded;
    const std::uint64_t hundredths = rounded * kPowersOfTen[2 - decimals];
    // 9999.5 keeps no decimals and rounds to 10000, so it must take the exponent form here
    // although its whole part had four digits.
    if (hundredths == 1'000'000) return ExponentText(volts, 1000, 4, decimal_separator);

    // The sign is chosen after rounding, so -0.004 shows as zero without a minus.
    const std::string sign = hundredths == 0 ? std::string() : SignText(volts);
    return sign + std::to_string(hundredths / 100) + std::string(decimal_separator) +
           ZeroPadded(hundredths % 100, 2);
}

}  // namespace kelvo::core
