#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lcd_text_limit.h"

namespace kelvo::lib {

// The length of a UTF-8 text as the window's field counts it against kLcdTextLimit. Nothing
// for a text that is no UTF-8.
std::optional<int> LcdTextLength(std::string_view utf8);

// The lines of the text as the board gets them: split at "\n"; a text that ends with a line
// break has no empty last line, as in the window.
std::vector<std::string> LcdLines(std::string_view utf8);

}  // namespace kelvo::lib
