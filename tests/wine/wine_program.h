#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "wait_limit.h"

namespace kelvo::testing {

// kelvo-demo.exe as the Wine tests meet it: started from the unpacked package, its key in the
// registry, and the places of its main window's buttons.

// The program's key as reg.exe is told it, and as reg.exe prints it.
inline const std::string kProgramKey = "HKCU\\Software\\_KV-Tools\\KelvoM";
inline const std::string kProgramKeyPrinted = "HKEY_CURRENT_USER\\Software\\_KV-Tools\\KelvoM";

// The title of the main window and of the program's message boxes.
inline const std::string kProgramTitle = "^Kelvo Demo$";

// A point of the main window's client area (at 96 dpi, as Wine runs).
struct Spot {
    int x;
    int y;
};

// The middle of a control laid out at left, top, width, height inside a group at group_left,
// group_top.
constexpr Spot Middle(int group_left, int group_top, int left, int top, int width, int height) {
    return {group_left + left + width / 2, group_top + top + height / 2};
}

// "Поиск" in the connection group; "Помощь", "О программе..." and "Выход" in the bottom row.
inline constexpr Spot kSearch = Middle(16, 16, 104, 24, 57, 21);
inline constexpr Spot kHelp = Middle(0, 0, 85, 390, 121, 25);
inline constexpr Spot kAbout = Middle(0, 0, 260, 390, 121, 25);
inline constexpr Spot kExit = Middle(0, 0, 435, 390, 121, 25);
// The polling period's field.
inline constexpr Spot kPeriod = Middle(432, 16, 86, 28, 33, 21);
// A point of the "АЦП" group's background, below its fields.
inline constexpr Spot kAdcGroup = {248 + 4, 120 + 252};

// The words of a text, split at white space (reg.exe's and xdotool's output).
std::vector<std::string> Words(const std::string& text);

// How often the part occurs in the text.
int Count(const std::string& text, const std::string& part);

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// The file as a program under Wine names it, on the drive that holds the whole Linux tree.
std::string WindowsPath(const std::filesystem::path& file);

// reg.exe run with the arguments; what it printed.
std::string Reg(const std::vector<std::string>& arguments);

// Gives the prefix what a Windows machine has, .htm files opened by the browser, with a browser
// that only writes down what it was given, a line a call, into the file returned. The script
// and that file go into the folder.
std::filesystem::path RecordingBrowser(const std::filesystem::path& folder);

// kelvo-demo.exe started from the package folder, as a double click in Explorer does. Its
// output goes to a file: the desktop process that Wine starts with it inherits that output and
// may outlive it, and would hold a pipe of the test open.
class PackagedProgram {
  public:
    // The log file goes into the folder, which must exist; the arguments follow the program's
    // name on its command line.
    explicit PackagedProgram(const std::filesystem::path& folder,
                             const std::vector<std::string>& arguments = {});

    // What the program printed so far (Wine's complaints included).
    std::string Output() const;

    // Waits for it to end: its exit status, nothing when the wait ran out.
    std::optional<int> Wait(std::chrono::milliseconds limit = kWaitLimit);

  private:
    std::filesystem::path log_;
    ChildProcess process_;
};

}  // namespace kelvo::testing
