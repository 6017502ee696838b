/*
 * Works the windows on the X display from outside by running command-line tools: xdotool finds,
 * clicks and types, xclip reaches the clipboard, and ImageMagick with tesseract reads text off the
 * screen. A search by title gives ScreenWindow values, whose id then names the window to the later
 * calls. Whatever takes time to appear or vanish is polled through WaitUntil. Nothing is
 * remembered between calls, and a wait that runs out is reported in the returned value, not by a
 * failed assertion.
 */
#include "wine_desktop.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "wine_program.h"

namespace kelvo::testing {
namespace {

using namespace std::chrono_literals;

ScreenWindow Measured(const std::string& id) {
    const Finished geometry = RunToEnd({KELVO_XDOTOOL, "getwindowgeometry", "--shell", id});
    ScreenWindow window{id};
    std::istringstream lines(geometry.out);
    for (std::string line; std::getline(lines, line);) {
        // The shell format prints one NAME=value per line, so "WIDTH=640" leaves "640" after its
        // six characters.
        if (line.rfind("WIDTH=", 0) == 0) window.width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) window.height = std::stoi(line.substr(7));
    }
    return window;
}

}  // namespace

std::vector<ScreenWindow> WindowsTitled(const std::string& title) {
    // xdotool takes the title as a regular expression, so "^ADC chart$" matches that whole title
    // and not a longer one.
    const Finished search = RunToEnd({KELVO_XDOTOOL, "search", "--onlyvisible", "--name", title});
    std::vector<ScreenWindow> windows;
    for (const std::string& id : Words(search.out)) windows.push_back(Measured(id));
    return windows;
}

// The condition is tried at least once, even with a limit of zero, and once more after the last
// sleep. The limit is checked only between tries, so a slow condition can overrun it.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(200ms);
    }
    return true;
}

std::optional<ScreenWindow> WaitForWindowTitled(const std::string& title, bool wide, int width,
                                                std::chrono::milliseconds limit) {
    std::optional<ScreenWindow> found;
    WaitUntil(
        [&] {
            for (const ScreenWindow& window : WindowsTitled(title)) {
                // With a width of 500, an 800 pixel window matches only when wide is true and a
                // 300 pixel one only when it is false. Width 0 with wide true takes any window.
                if ((window.width >= width) == wide) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        limit);
    return found;
}

bool WaitForWindowGone(const std::string& title, const ScreenWindow& window,
                       std::chrono::milliseconds limit) {
    return WaitUntil(
        [&] {
            const std::vector<ScreenWindow> windows = WindowsTitled(title);
            // Compared by id, because another window may carry the same title.
            const auto same = [&](const ScreenWindow& other) { return other.id == window.id; };
            return std::none_of(windows.begin(), windows.end(), same);
        },
        limit);
}

void ClickAt(const ScreenWindow& window, int x, int y) {
    RunToEnd({KELVO_XDOTOOL, "mousemove", "--window", window.id, std::to_string(x),
              std::to_string(y), "click", "1"});
}

void PressKeys(const std::vector<std::string>& keys) {
    // No window is named, so the keys go to whichever has the focus.
    std::vector<std::string> command = {KELVO_XDOTOOL, "key", "--delay", "50"};
    command.insert(command.end(), keys.begin(), keys.end());
    RunToEnd(command);
}

void PressKeysIn(const ScreenWindow& window, const std::vector<std::string>& keys) {
    // Waits until the window really has the focus before the keys are sent.
    RunToEnd({KELVO_XDOTOOL, "windowfocus", "--sync", window.id});
    std::vector<std::string> command = {KELVO_XDOTOOL, "key", "--window", window.id};
    command.insert(command.end(), keys.begin(), keys.end());
    RunToEnd(command);
}

void TypeText(const std::string& text) {
    RunToEnd({KELVO_XDOTOOL, "type", "--delay", "50", text});
}

void PasteText(const std::string& text) {
    // xclip stays behind to serve the selection, so it must not hold the test's pipes.
    RunToEnd({"/bin/sh", "-c", "printf %s \"$1\" | \"$0\" -selection clipboard >/dev/null 2>&1",
              KELVO_XCLIP, text});
    PressKeys({"ctrl+v"});
}

std::string CopiedText(const ScreenWindow& box, const std::string& expected,
                       std::chrono::milliseconds limit) {
    std::string copied;
    WaitUntil(
        [&] {
            // Copies anew on each try, since the clipboard may still hold older text.
            PressKeysIn(box, {"ctrl+c"});
            copied = RunToEnd({KELVO_XCLIP, "-selection", "clipboard", "-o"}).out;
            return copied.find(expected) != std::string::npos;
        },
        limit);
    return copied;
}

std::string TextOnScreen(const ScreenWindow& window, const std::string& expected,
                         std::chrono::milliseconds limit) {
    std::string read;
    WaitUntil(
        [&] {
            // Four times larger and grey: only so does tesseract read a dialog's small face.
            read = RunToEnd({"/bin/sh", "-c",
                             "\"$0\" -window \"$1\" png:- | "
                             "\"$2\" png:- -resize 400% -colorspace Gray png:- | "
                             "\"$3\" stdin stdout 2>/dev/null",
                             KELVO_IMPORT, window.id, KELVO_CONVERT, KELVO_TESSERACT})
                       .out;
            return read.find(expected) != std::string::npos;
        },
        limit);
    // On a timeout this is the last text read, so the caller's check can show what was there.
    return read;
}

void Screenshot(const ScreenWindow& window, const std::string& name) {
    const char* folder = std::getenv("KELVO_WINE_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0') return;
    std::filesystem::create_directories(folder);
    RunToEnd({KELVO_IMPORT, "-window", window.id, (std::filesystem::path(folder) / name).string()});
}

}  // namespace kelvo::testing
