// What the user types and what the panels print: the integer and decimal conversions against
// a second reading of the same forms (a regular expression and the C library), the voltage
// text against an exact rounding, the hexadecimal texts and the key filters.

#include <fuzzer/FuzzedDataProvider.h>

#include <QRegularExpression>
#include <QString>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "fuzz_check.h"
#include "text_conversions.h"
#include "text_formats.h"
#include "typed_input.h"
#include "voltages.h"

namespace kelvo::fuzz {
namespace {

// Turns a refusal into an empty optional, so that it can be compared with the reference reading.
// The check in the handler makes the exact message, with the typed text in quotes, part of what is
// tested.
std::optional<std::int32_t> Integer(const QString& text) {
    try {
        return TextToInteger(text);
    } catch (const ConversionError& error) {
        KELVO_FUZZ_CHECK(error.Message() == "'" + text + "' is not a valid integer value");
        return std::nullopt;
    }
}

// Besides typed text, this reads back texts that the program prints itself, with the separator
// they were printed with.
std::optional<long double> Decimal(const QString& text, QChar separator) {
    try {
        return TextToDecimal(text, separator);
    } catch (const ConversionError& error) {
        KELVO_FUZZ_CHECK(error.Message() == "'" + text + "' is not a valid floating point value");
        return std::nullopt;
    }
}

// The integer forms as a regular expression, the value from Qt's own parser.
std::optional<std::int32_t> ReferenceInteger(const QString& text) {
    // Group 1 holds signed decimal digits, group 2 hexadecimal digits, which take no sign. Spaces
    // may only lead, and \z, unlike $, refuses a trailing line break.
    static const QRegularExpression form(
        QStringLiteral("^ *(?:([+-]?[0-9]+)|(?:\\$|0x)([0-9A-Fa-f]+))\\z"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    if (match.hasCaptured(1)) {
        const qlonglong value = match.captured(1).toLongLong(&ok);
        // The 64-bit parse leaves room to see values outside 32 bits: 2147483648 is refused here,
        // while more digits than 64 bits hold clear ok.
        if (!ok || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    const qulonglong value = match.captured(2).toULongLong(&ok, 16);
    // Hexadecimal does not wrap to negative numbers: $7FFFFFFF is the largest accepted and
    // $80000000 is refused.
    if (!ok || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The decimal forms as a regular expression, the value from the C library's strtold.
std::optional<long double> ReferenceDecimal(const QString& text, QChar separator) {
    // Both patterns number their groups alike, so the code below serves either: sign, whole
    // digits, separator with fraction, fraction digits, exponent sign, exponent digits.
    static const QRegularExpression comma_form(
        QStringLiteral("^ *([+-]?)([0-9]*)(,([0-9]*))?(?:[Ee]([+-]?)([0-9]*))? *\\z"));
    static const QRegularExpression point_form(
        QStringLiteral("^ *([+-]?)([0-9]*)(\\.([0-9]*))?(?:[Ee]([+-]?)([0-9]*))? *\\z"));
    const QRegularExpressionMatch match = (separator == u',' ? comma_form : point_form).match(text);
    // Without whole digits the separator must be there: "," and ",5" are numbers, while "", "-"
    // and "E5" are not.
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && !match.hasCaptured(3))) {
        return std::nullopt;
    }
    // Rebuilds the number in C's form, with 0 for missing whole digits: "-,5" becomes "-0.5" and
    // "1,5E3" becomes "1.5e3". An exponent letter without digits is dropped, so "5E" is 5.
    QString number = match.captured(1) + (match.capturedLength(2) > 0 ? match.captured(2) : "0") +
                     "." + match.captured(4);
    if (match.capturedLength(6) > 0) number += "e" + match.captured(5) + match.captured(6);
    const QByteArray c_form = number.toLatin1();
    // strtold sets errno on a range error but does not clear it on success, so an old ERANGE would
    // spoil the tests below.
    errno = 0;
    const long double value = std::strtold(c_form.constData(), nullptr);
    // ERANGE reports both overflow and underflow; only the size of the result tells them apart.
    if (errno == ERANGE && std::fabs(value) > LDBL_MAX / 2) return std::nullopt;
    // Too small for extended precision is zero, with the sign typed.
    if (errno == ERANGE) return match.captured(1) == "-" ? -0.0L : 0.0L;
    return value;
}

void CheckConversions(const QString& text, QChar separator) {
    KELVO_FUZZ_CHECK(Integer(text) == ReferenceInteger(text));
    const auto decimal = Decimal(text, separator);
    const auto reference = ReferenceDecimal(text, separator);
    KELVO_FUZZ_CHECK(decimal.has_value() == reference.has_value());
    if (decimal) {
        // Zero and minus zero compare equal, so the sign is compared separately, as for "-0".
        KELVO_FUZZ_CHECK(*decimal == *reference &&
                         std::signbit(*decimal) == std::signbit(*reference));
    }
    // The fields' readers build on the same conversions.
    if (!text.isEmpty() && decimal) {
        // Comparing bit patterns also tells the two zeros apart.
        KELVO_FUZZ_CHECK(std::bit_cast<std::uint32_t>(ReferenceVoltage(text, separator)) ==
                         std::bit_cast<std::uint32_t>(static_cast<float>(*decimal)));
    }
    if (!text.isEmpty() && Integer(text)) {
        // Only the low eight bits count: 300 gives 44 and -1 gives 255.
        KELVO_FUZZ_CHECK(DacLevel(text) == static_cast<std::uint8_t>(*Integer(text) & 0xFF));
    }
}

// The voltage text of a value below 10000, computed another way: the value times a power of
// ten is exact in extended precision, and roundl rounds half away from zero.
QString ReferenceVoltageText(float volts, QChar separator) {
    const long double magnitude = std::fabs(static_cast<long double>(volts));
    const int whole_digits = magnitude < 1      ? 0
                             : magnitude < 10   ? 1
                             : magnitude < 100  ? 2
                             : magnitude < 1000 ? 3
                                                : 4;
    // At most four significant digits and two decimals: 12.34 keeps two, 123.4 one and 1234 none.
    const int decimals = std::min(2, 4 - whole_digits);
    const long double scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
    // Rounds at the last digit shown, then scales up to hundredths: 123.46 gives 1235 tenths, so
    // 12350 hundredths and "123.50 V".
    const auto hundredths = static_cast<long long>(std::roundl(magnitude * scale) * (100 / scale));
    // From 9999.5 on, rounding reaches 10000, which takes the exponent form although the value
    // itself is below the limit.
    if (hundredths == 1'000'000)
        return (std::signbit(volts) ? "-1" : "1") + QString(separator) + "000E4 V";
    // A negative value that rounds to zero loses its sign: -0.004 shows as zero, not as minus
    // zero.
    const QString sign = hundredths != 0 && std::signbit(volts) ? "-" : "";
    return sign + QString::number(hundredths / 100) + separator +
           QString::number(hundredths % 100).rightJustified(2, u'0') + " V";
}

// Accepts any float. NaN and the infinities must leave first, since neither reference form below
// describes them.
void CheckVoltageText(float volts, QChar separator) {
    const QString text = VoltageText(volts, separator);
    if (std::isnan(volts)) {
        KELVO_FUZZ_CHECK(text == "nan V");
        return;
    }
    if (std::isinf(volts)) {
        KELVO_FUZZ_CHECK(text == (volts > 0 ? "inf V" : "-inf V"));
        return;
    }
    if (std::fabs(volts) < 10000) {
        KELVO_FUZZ_CHECK(text == ReferenceVoltageText(volts, separator));
        return;
    }
    // Four significant digits and a power of ten: within half a unit of the fourth digit.
    static const QRegularExpression exponent_form(QStringLiteral("^-?[1-9].[0-9]{3}E[0-9]+ V\\z"));
    // The pattern's dot matches any character, so the separator is checked by its place, four
    // before the E. The match comes first because it guarantees that this index exists.
    KELVO_FUZZ_CHECK(exponent_form.match(text).hasMatch() &&
                     text[text.indexOf(u'E') - 4] == separator);
    const auto shown = Decimal(text.chopped(2), separator);
    KELVO_FUZZ_CHECK(shown.has_value());
    // The fourth digit's half unit is at most 5.0e-4 of the value, as the leading digit is at
    // least 1. For 12345, both 1.234E4 and 1.235E4 are 5 off, within 6.17.
    KELVO_FUZZ_CHECK(std::fabs(*shown - volts) <=
                     std::fabs(static_cast<long double>(volts)) * 5.0e-4L);
}

void CheckHexTexts(std::uint32_t value, int min_digits) {
    // Large enough for "0x", the ten digits that min_digits may ask for and the NUL.
    char expected[16];
    std::snprintf(expected, sizeof expected, "0x%0*X", min_digits, value);
    KELVO_FUZZ_CHECK(HexText(value, min_digits) == expected);
    KELVO_FUZZ_CHECK(AdcCodeText(static_cast<std::uint16_t>(value)) ==
                     HexText(static_cast<std::uint16_t>(value), 3));
    KELVO_FUZZ_CHECK(RegisterText(static_cast<std::uint8_t>(value)) ==
                     HexText(static_cast<std::uint8_t>(value), 2));
}

void CheckKeyFilters(const QString& typed, QChar separator) {
    for (const QChar key : typed) {
        // Character 8 is backspace, which must pass or typing could not be corrected.
        const bool passes = (key >= u'0' && key <= u'9') || key == QChar(8);
        KELVO_FUZZ_CHECK(LevelKeyFilter(key) == (passes ? key : QChar(0)));
        const bool point = key == u'.' || key == u',';
        // Either mark becomes the chosen separator: with a comma chosen, a typed point comes back
        // as a comma.
        KELVO_FUZZ_CHECK(VoltageKeyFilter(key, separator) == (point    ? separator
                                                              : passes ? key
                                                                       : QChar(0)));
    }
    // Exact equality requires the reader to keep extended precision, where a detour through double
    // could change the value.
    KELVO_FUZZ_CHECK(Decimal(InternalReferenceText(separator), separator) == 2.56L);
}

}  // namespace
}  // namespace kelvo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvo;
    using namespace kelvo::fuzz;
    FuzzedDataProvider input(data, size);
    const QChar separator = input.ConsumeBool() ? u',' : u'.';
    const auto volts = std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>());
    const auto value = input.ConsumeIntegral<std::uint32_t>();
    const int min_digits = input.ConsumeIntegralInRange(0, 10);
    const auto code = input.ConsumeIntegral<std::uint16_t>();
    // Taken last because it uses up the input. When the input runs short, the values above fall to
    // their minimum and the text is empty.
    const std::string typed = input.ConsumeRemainingBytesAsString();
    // Invalid UTF-8 becomes replacement characters, and the explicit size keeps embedded NULs in
    // the text.
    const QString text = QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size()));

    CheckConversions(text, separator);
    CheckVoltageText(volts, separator);
    // The same arbitrary float now serves as the reference voltage, and the code spans all 16
    // bits, beyond the ADC's 1023.
    CheckVoltageText(AdcVolts(code, volts), separator);
    CheckVoltageText(DacVolts(static_cast<std::uint8_t>(code), volts), separator);
    CheckHexTexts(value, min_digits);
    CheckKeyFilters(text, separator);
    return 0;
}
