#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::lib {

// The LCD field of the window takes 36 characters, each line break counted as two.
inline constexpr int kLcdTextLimit = 36;

// The length of a UTF-8 text as the window's field counts it: UTF-16 units, a line break
// counted as two. Nothing for a text that is no UTF-8.
std::optional<int> LcdTextLength(std::string_view utf8);

// The lines of the text as the board gets them: split at "\n"; a text that ends with a line
// break has no empty last line, as in the window.
std::vector<std::string> LcdLines(std::string_view utf8);

}  // namespace kelvo::lib
