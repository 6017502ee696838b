#pragma once

#include <QChar>
#include <QString>

namespace kelvo {

// Decimals are typed and shown with the user's regional separator. The program's own literal
// and the voltage fields' key filter follow it too: written with a fixed comma they would fail
// to convert wherever the separator is a point, as on most Linux desktops.

// The decimal separator of the user's regional settings ("," under ru_RU, "." under C).
QChar RegionalDecimalSeparator();

// The voltage of the internal reference as the reference field shows it
// (core::InternalReferenceText).
QString InternalReferenceText(QChar decimal_separator);

// The key filters return the character to insert, or the NUL character to discard the key.
// Backspace (character 8) passes through both.

// Voltage fields: "." and "," become the separator; digits pass; anything else is discarded.
QChar VoltageKeyFilter(QChar typed, QChar decimal_separator);

// DAC level fields: digits pass; anything else is discarded.
QChar LevelKeyFilter(QChar typed);

}  // namespace kelvo
