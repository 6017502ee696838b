#pragma once

namespace kelvo {

// What the LCD's text may hold: two lines of the board's sixteen-character display and a line
// break, counted as Windows counts characters in an edit control (UTF-16 units, a line break as
// the two characters CR LF). The window's memo and libkelvo both keep to it.
inline constexpr int kLcdTextLimit = 36;
inline constexpr int kLcdLineBreakLength = 2;

}  // namespace kelvo
