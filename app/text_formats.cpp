#include "text_formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace kelvo {
namespace {

// Every float is a binary fraction with at most 149 fractional bits, so 149 decimals write it
// exactly, and the digit after the last one kept decides a half-away-from-zero rounding alone.
constexpr int kExactFloatDecimals = 149;

std::uint64_t DigitsValue(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

bool RoundsUp(char next_digit) {
    return next_digit >= '5';
}

QString SignText(float volts) {
    return std::signbit(volts) ? QStringLiteral("-") : QString();
}

// mantissa holds four significant digits, 1000 to 9999.
QString ExponentText(float volts, std::uint64_t mantissa, qsizetype exponent, QChar separator) {
    return SignText(volts) + QString::number(mantissa / 1000) + separator +
           QString::number(mantissa % 1000).rightJustified(3, u'0') + u'E' +
           QString::number(exponent) + QStringLiteral(" V");
}

}  // namespace

QString HexText(std::uint32_t value, int min_digits) {
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(min_digits, u'0');
}

QString AdcCodeText(std::uint16_t code) {
    return HexText(code, 3);
}

QString RegisterText(std::uint8_t value) {
    return HexText(value, 2);
}

QString VoltageText(float volts, QChar decimal_separator) {
    if (!std::isfinite(volts)) return QString::number(volts) + QStringLiteral(" V");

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
        std::uint64_t mantissa = DigitsValue(whole.substr(0, 4)) + (RoundsUp(whole[4]) ? 1 : 0);
        qsizetype exponent = static_cast<qsizetype>(whole.size()) - 1;
        if (mantissa == 10000) {
            mantissa = 1000;
            ++exponent;
        }
        return ExponentText(volts, mantissa, exponent, decimal_separator);
    }

    // Four significant digits leave two decimals below 100, one below 1000, none below 10000.
    constexpr std::array<std::uint64_t, 3> kPowersOfTen{1, 10, 100};
    const std::size_t decimals = std::min<std::size_t>(2, 4 - whole.size());
    std::uint64_t rounded =
        DigitsValue(whole) * kPowersOfTen[decimals] + DigitsValue(fraction.substr(0, decimals));
    if (RoundsUp(fraction[decimals])) ++rounded;
    const std::uint64_t hundredths = rounded * kPowersOfTen[2 - decimals];
    if (hundredths == 1'000'000) return ExponentText(volts, 1000, 4, decimal_separator);

    const QString sign = hundredths == 0 ? QString() : SignText(volts);
    return sign + QString::number(hundredths / 100) + decimal_separator +
           QString::number(hundredths % 100).rightJustified(2, u'0') + QStringLiteral(" V");
}

}  // namespace kelvo
