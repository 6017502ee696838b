#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <stdexcept>

namespace kelvo {

// The one error that typed text raises. The message is UTF-8 and ends without a full stop;
// the error display adds it. what() ends at a NUL that the typed text may hold; Message() is
// the whole message.
class ConversionError : public std::runtime_error {
  public:
    explicit ConversionError(const QString& message);
    QString Message() const { return message_; }

  private:
    QString message_;
};

// A typed whole number. Leading spaces are skipped; then either an optional "+" or "-" and
// decimal digits up to the end, or, with no sign, "$" or "0x" (lower-case x only) and
// hexadecimal digits of either case up to the end. The value must lie in the 32-bit signed
// range, hexadecimal ones included: "$FFFFFFFF" fails rather than wrapping to -1. Anything
// else fails with "'<text>' is not a valid integer value": a trailing blank, a lone sign, a
// sign before "$", a decimal point, digits other than ASCII ones.
std::int32_t TextToInteger(const QString& text);

// A typed decimal number, read with the given decimal separator. Spaces before and after are
// skipped; then an optional sign, decimal digits, optionally the separator and more digits (at
// least one digit or the separator: "," alone is 0 and "5," is 5 under a comma), then
// optionally "E" or "e", an optional sign and the power of ten ("5e" is 5). The result has
// extended precision; a value too large for it fails, one too small for it is 0. Anything else
// fails with "'<text>' is not a valid floating point value".
long double TextToDecimal(const QString& text, QChar decimal_separator);

// The fields' readers, which take an empty field as a fixed default instead of converting it.
// A value beyond the single-precision range becomes infinite.

// The ADC reference voltage in single precision; 5 when empty.
float ReferenceVoltage(const QString& text, QChar decimal_separator);

// The board's supply voltage for the DAC in single precision; 0 when empty.
float SupplyVoltage(const QString& text, QChar decimal_separator);

// A DAC level: the low byte of the typed integer ("300" is 44, "-1" is 255); 0 when empty.
std::uint8_t DacLevel(const QString& text);

}  // namespace kelvo
