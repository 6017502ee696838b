#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wait_limit.h"

namespace kelvo::testing {

// The X display of a Wine test as a user meets it: windows found by their title, the mouse,
// the keyboard and the clipboard, all through xdotool and xclip. Keys and text go where the
// keyboard focus is, so click into a window first (without a window manager Wine activates a
// window on its first click).
// How long a window of the program may take to come: the first one of a Wine session starts
// Wine's desktop process too, and a busy machine makes that slow.
inline constexpr std::chrono::milliseconds kWindowLimit = 4 * kWaitLimit;

// Asks until done answers true, every 200 ms; false when the limit ran out first.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kWaitLimit);

struct ScreenWindow {
    std::string id;
    int width = 0;
    int height = 0;
};

// The visible top-level windows whose title matches the regular expression.
std::vector<ScreenWindow> WindowsTitled(const std::string& title);

// Waits for a window of that title whose width is at least (wide) or below (not wide) the
// given width: a main window is wider than any message box.
std::optional<ScreenWindow> WaitForWindowTitled(const std::string& title, bool wide,
                                                int width = 500,
                                                std::chrono::milliseconds limit = kWindowLimit);

// Waits until the window is no longer among the visible ones of that title.
bool WaitForWindowGone(const std::string& title, const ScreenWindow& window,
                       std::chrono::milliseconds limit = kWaitLimit);

// Clicks the left button at x, y of the window's client area.
void ClickAt(const ScreenWindow& window, int x, int y);

// Presses keys by their X names ("ctrl+a", "Up", "Return"), one after another.
void PressKeys(const std::vector<std::string>& keys);

// Gives the window the keyboard focus first: a message box that came up by itself has none on
// a bare X screen.
void PressKeysIn(const ScreenWindow& window, const std::vector<std::string>& keys);

// Types text of the US keyboard (Latin letters, digits, punctuation).
void TypeText(const std::string& text);

// Puts UTF-8 text on the X clipboard and pastes it with Ctrl+V: Wine misses xdotool's
// temporary key mappings, so letters beyond the keyboard arrive only this way.
void PasteText(const std::string& text);

// The text of a message box as Ctrl+C copies it, as Windows' boxes allow: all that the box
// says, exactly, where OCR reads only what it shows. Copies until the clipboard holds the
// expected part or the limit ran out; what it held last.
std::string CopiedText(const ScreenWindow& box, const std::string& expected,
                       std::chrono::milliseconds limit = kWaitLimit);

// The text that the window shows, as OCR reads it off the screen: what a user sees, drawn
// with the faces that the program got, where the window's own texts say only what it meant.
// Reads until the text is found (a window just shown may not be drawn yet) or the limit ran
// out; what it read last.
std::string TextOnScreen(const ScreenWindow& window, const std::string& expected,
                         std::chrono::milliseconds limit = kWaitLimit);

// Photographs the window into KELVO_WINE_SCREENSHOTS, when that names a folder.
void Screenshot(const ScreenWindow& window, const std::string& name);

}  // namespace kelvo::testing
