/*
 * Reads the number out of a COM port name, so "com12" gives 12. The whole rest must be digits
 * without a leading zero, which turns away "COM5x", "COM01" and "COM-1".
 */
#include "port_names.h"

#include <cctype>
#include <charconv>

namespace kelvo {

std::optional<int> ComPortNumber(std::string_view name) {
    if (name.size() < 4 || name[3] == '0') return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return std::nullopt;
    }
    const std::string_view digits = name.substr(3);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1) {
        return std::nullopt;
    }
    return number;
}

}  // namespace kelvo
