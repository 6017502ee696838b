#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

namespace kelvo {

// The panels' texts as QString. Each is the text of core/value_text.h, which kelvo-cli prints
// too; see there for the forms.

QString HexText(std::uint32_t value, int min_digits);
QString AdcCodeText(std::uint16_t code);
QString RegisterText(std::uint8_t value);
QString VoltageText(float volts, QChar decimal_separator);

}  // namespace kelvo
