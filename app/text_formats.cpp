/*
 * Passes each call to the function of the same name in core and converts its UTF-8 result to a
 * QString.
 */
#include "text_formats.h"

#include "value_text.h"

namespace kelvo {

QString HexText(std::uint32_t value, int min_digits) {
    return QString::fromStdString(core::HexText(value, min_digits));
}

QString AdcCodeText(std::uint16_t code) {
    return QString::fromStdString(core::AdcCodeText(code));
}

QString RegisterText(std::uint8_t value) {
    return QString::fromStdString(core::RegisterText(value));
}

QString VoltageText(float volts, QChar decimal_separator) {
    // The separator travels as UTF-8, where one character may take several bytes.
    return QString::fromStdString(
        core::VoltageText(volts, QString(decimal_separator).toStdString()));
}

}  // namespace kelvo
