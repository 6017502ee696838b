/*
 * to_chars without a precision writes the shortest text that gives the same float back; read as a
 * double, that text adds no further digits.
 */
#include "float_digits.h"

#include <charconv>

namespace kelvo::core {

double ShortestDouble(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double number = 0;
    std::from_chars(text, end, number);
    return number;
}

}  // namespace kelvo::core
