/*
 * Measures and splits UTF-8 text for the LCD. LcdTextLength decodes strictly and rejects the whole
 * text at the first bad sequence; LcdLines only looks for line breaks, so callers validate first.
 */
#include "lcd_text.h"

namespace kelvo::lib {
namespace {

// Bytes of the UTF-8 sequence at the front of the text and its code point; 0 when it is none
// (a stray byte, a sequence cut short, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Sequence(std::string_view text, char32_t& code_point) {
    // The text must not be empty.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, code_point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, code_point = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    // The minimum catches overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (code_point < minimum || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

std::optional<int> LcdTextLength(std::string_view utf8) {
    int length = 0;
    while (!utf8.empty()) {
        char32_t code_point = 0;
        const std::size_t bytes = Sequence(utf8, code_point);
        if (bytes == 0) return std::nullopt;
        // Code points from 0x10000 up count as two, as in UTF-16.
        length += code_point == U'\n' ? kLcdLineBreakLength : code_point >= 0x10000 ? 2 : 1;
        utf8.remove_prefix(bytes);
    }
    return length;
}

// "a\n\nb" gives "a", "" and "b"; "\n" gives one empty line, and an empty text gives none.
std::vector<std::string> LcdLines(std::string_view utf8) {
    std::vector<std::string> lines;
    while (!utf8.empty()) {
        const std::size_t end = utf8.find('\n');
        lines.emplace_back(utf8.substr(0, end));
        if (end == std::string_view::npos) break;
        utf8.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace kelvo::lib
