/*
 * Turns register names and byte values typed by the user into numbers, giving nullopt for text
 * that does not fit.
 */
#include "register_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kelvo::cli {

std::optional<int> RegisterIndex(std::string_view name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto found = std::find(kRegisterNames.begin(), kRegisterNames.end(), upper);
    if (found == kRegisterNames.end()) return std::nullopt;
    return static_cast<int>(found - kRegisterNames.begin());
}

std::optional<std::uint8_t> ParseByte(std::string_view text) {
    int base = 10;
    // A bare "0x" is too short for a prefix; it is read as decimal and fails at the "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
        base = 2;
        text.remove_prefix(2);
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The number must use up the whole text and fit a byte: "12x" stops early and "0x100" is 256,
    // so both are refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace kelvo::cli
