/*
 * Turns typed text into numbers by peeling a view of it from the front: each helper takes the part
 * it recognises, and whatever is left over makes the text invalid. The digits that pass go to
 * std::from_chars, which does the arithmetic and reports overflow. The field readers at the end
 * answer an empty text with their default and send the rest through TextToInteger or
 * TextToDecimal, whose ConversionError passes on to the caller.
 */
#include "text_conversions.h"

#include <QByteArray>
#include <QStringView>
#include <algorithm>
#include <charconv>
#include <string>

namespace kelvo {
namespace {

constexpr char16_t kBlank = u' ';

ConversionError NotAnInteger(const QString& text) {
    return ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

ConversionError NotADecimal(const QString& text) {
    return ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

// Compares with ASCII ranges because QChar::isDigit() also accepts the digits of other scripts,
// which toLatin1() could not carry over to from_chars.
bool IsDigit(QChar c, int base) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return true;
    return base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'));
}

QStringView SkipLeadingBlanks(QStringView text) {
    while (text.startsWith(kBlank)) text = text.sliced(1);
    return text;
}

QStringView SkipTrailingBlanks(QStringView text) {
    while (text.endsWith(kBlank)) text.chop(1);
    return text;
}

// Removes the decimal digits at the front of text and returns them.
QStringView TakeDigits(QStringView& text) {
    qsizetype count = 0;
    while (count < text.size() && IsDigit(text[count], 10)) ++count;
    const QStringView digits = text.first(count);
    text = text.sliced(count);
    return digits;
}

// Moves text on only when the character matches, so a failed try leaves it whole for the next
// alternative.
bool TakeChar(QStringView& text, QChar c) {
    if (!text.startsWith(c)) return false;
    text = text.sliced(1);
    return true;
}

// Decimal digits saturated far beyond any exponent a long double can take.
std::int64_t SaturatedExponent(QStringView digits) {
    constexpr std::int64_t kCeiling = 1'000'000'000;
    std::int64_t value = 0;
    // Clamping after each digit keeps value * 10 + 9 far inside 64 bits, however many digits are
    // typed.
    for (const QChar c : digits) value = std::min(kCeiling, value * 10 + (c.unicode() - u'0'));
    return value;
}

// The power of ten of the leading significant digit, telling an overflow from an underflow
// when a number is out of range. Only called for numbers with a non-zero digit.
std::int64_t DecimalMagnitude(QStringView whole, QStringView fraction, std::int64_t exponent) {
    while (whole.startsWith(u'0')) whole = whole.sliced(1);
    // "123" gives 2, as in 1.23e2, before the exponent is added.
    if (!whole.isEmpty()) return whole.size() - 1 + exponent;
    qsizetype zeros = 0;
    while (zeros < fraction.size() && fraction[zeros] == u'0') ++zeros;
    // "0.005" has two zeros after the separator and gives -3, as in 5e-3.
    return -(zeros + 1) + exponent;
}

}  // namespace

ConversionError::ConversionError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

std::int32_t TextToInteger(const QString& text) {
    QStringView rest = SkipLeadingBlanks(text);
    const bool negative = TakeChar(rest, u'-');
    int base = 10;
    // A prefix is looked for only without a sign, so "-$10" keeps its "$" and fails the digit
    // check below.
    if (!negative && !TakeChar(rest, u'+')) {
        if (TakeChar(rest, u'$')) {
            base = 16;
        } else if (rest.startsWith(u"0x")) {
            base = 16;
            rest = rest.sliced(2);
        }
    }
    // Reached by an empty or blank text, a lone sign and a bare "$" or "0x".
    if (rest.isEmpty()) throw NotAnInteger(text);
    for (const QChar c : rest) {
        if (!IsDigit(c, base)) throw NotAnInteger(text);
    }

    const QByteArray digits = rest.toLatin1();
    std::uint64_t magnitude = 0;
    const std::errc error =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base).ec;
    // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    if (error != std::errc{} || magnitude > limit) throw NotAnInteger(text);
    // Negated in 64 bits, as 2147483648 itself does not fit in 32 signed ones.
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

long double TextToDecimal(const QString& text, QChar decimal_separator) {
    QStringView rest = SkipTrailingBlanks(SkipLeadingBlanks(text));
    const bool negative = TakeChar(rest, u'-');
    if (!negative) TakeChar(rest, u'+');
    const QStringView whole = TakeDigits(rest);
    const bool has_separator = TakeChar(rest, decimal_separator);
    const QStringView fraction = has_separator ? TakeDigits(rest) : QStringView();
    if (whole.isEmpty() && !has_separator) throw NotADecimal(text);

    bool negative_exponent = false;
    QStringView exponent;
    // The digits after the "E" may be missing; the exponent is then left out of the rebuilt
    // number.
    if (TakeChar(rest, u'E') || TakeChar(rest, u'e')) {
        negative_exponent = TakeChar(rest, u'-');
        if (!negative_exponent) TakeChar(rest, u'+');
        exponent = TakeDigits(rest);
    }
    if (!rest.isEmpty()) throw NotADecimal(text);

    // The same number in the C form, which from_chars reads whatever the process locale.
    std::string number = negative ? "-" : "";
    // "," becomes "0" and ",5" becomes "0.5".
    number += whole.isEmpty() ? "0" : whole.toLatin1().toStdString();
    if (!fraction.isEmpty()) number += "." + fraction.toLatin1().toStdString();
    if (!exponent.isEmpty()) {
        number += negative_exponent ? "e-" : "e";
        number += exponent.toLatin1().toStdString();
    }

    long double value = 0;
    const std::errc error = std::from_chars(number.data(), number.data() + number.size(), value).ec;
    if (error == std::errc{}) return value;
    // from_chars reports too large and too small with the same error, so the size of the number
    // decides: "1e-9999" has magnitude -9999 and becomes zero, "1e9999" throws.
    const std::int64_t power = (negative_exponent ? -1 : 1) * SaturatedExponent(exponent);
    if (error == std::errc::result_out_of_range && DecimalMagnitude(whole, fraction, power) < 0) {
        return negative ? -0.0L : 0.0L;
    }
    throw NotADecimal(text);
}

float ReferenceVoltage(const QString& text, QChar decimal_separator) {
    // Only a text of no characters takes the default; one of blanks goes on to the conversion and
    // fails.
    if (text.isEmpty()) return 5.0f;
    return static_cast<float>(TextToDecimal(text, decimal_separator));
}

float SupplyVoltage(const QString& text, QChar decimal_separator) {
    if (text.isEmpty()) return 0.0f;
    return static_cast<float>(TextToDecimal(text, decimal_separator));
}

std::uint8_t DacLevel(const QString& text) {
    if (text.isEmpty()) return 0;
    // A number outside the 32-bit range still throws; only one that fits is cut to its low byte.
    return static_cast<std::uint8_t>(TextToInteger(text) & 0xFF);
}

}  // namespace kelvo
