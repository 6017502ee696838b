#pragma once

#include <QString>
#include <ostream>

// Lets GoogleTest show a QString that differs as its text rather than as raw bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
