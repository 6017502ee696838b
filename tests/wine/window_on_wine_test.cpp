// kelvo-demo.exe from the unpacked Windows package, started under Wine the way a Windows user
// starts it (from its own folder), on the X display the test runs with (Xvfb, no window
// manager), against kelvo-sim mapped as COM1.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "simulator_process.h"
#include "wine_session.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program's key as reg.exe is told it and as it prints it, and its maker's key.
const std::string kMakersKey = "HKCU\\Software\\_KV-Tools";
const std::string kShortKey = "HKCU\\Software\\_KV-Tools\\KelvoM";
const std::string kKey = "HKEY_CURRENT_USER\\Software\\_KV-Tools\\KelvoM";

// Middles of buttons in the main window's client area (at 96 dpi, as Wine runs): "Поиск" in the
// connection group, and "Выход".
constexpr int kSearchX = 16 + 104 + 57 / 2;
constexpr int kSearchY = 16 + 24 + 21 / 2;
constexpr int kHelpX = 85 + 121 / 2;
constexpr int kExitX = 435 + 121 / 2;
constexpr int kButtonRowY = 390 + 25 / 2;

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string Reg(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"reg"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return WineSession::Run(command.front(), {command.begin() + 1, command.end()}).out;
}

struct Window {
    std::string id;
    int width = 0;
    int height = 0;
};

// The top-level windows titled "Kelvo Demo" (the main window and the error boxes).
std::vector<Window> ProgramWindows() {
    const Finished search =
        RunToEnd({KELVO_XDOTOOL, "search", "--onlyvisible", "--name", "^Kelvo Demo$"});
    std::vector<Window> windows;
    for (const std::string& id : Words(search.out)) {
        const Finished geometry = RunToEnd({KELVO_XDOTOOL, "getwindowgeometry", "--shell", id});
        Window window{id};
        std::istringstream lines(geometry.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("WIDTH=", 0) == 0) window.width = std::stoi(line.substr(6));
            if (line.rfind("HEIGHT=", 0) == 0) window.height = std::stoi(line.substr(7));
        }
        windows.push_back(window);
    }
    return windows;
}

// The main window is the one wider than any message box.
std::optional<Window> WaitForWindow(bool main_window, std::chrono::seconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const Window& window : ProgramWindows()) {
            if ((window.width >= 500) == main_window) return window;
        }
        std::this_thread::sleep_for(200ms);
    }
    return std::nullopt;
}

void Screenshot(const Window& window, const std::string& name) {
    const char* folder = std::getenv("KELVO_WINE_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0') return;
    fs::create_directories(folder);
    RunToEnd({KELVO_IMPORT, "-window", window.id, (fs::path(folder) / name).string()});
}

void Click(const Window& window, int x, int y) {
    RunToEnd({KELVO_XDOTOOL, "mousemove", "--window", window.id, std::to_string(x),
              std::to_string(y), "click", "1"});
}

void PressReturn(const Window& window) {
    RunToEnd({KELVO_XDOTOOL, "windowfocus", "--sync", window.id});
    RunToEnd({KELVO_XDOTOOL, "key", "--window", window.id, "Return"});
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The journal lines of the simulator that start with the command letters, in order.
std::vector<std::string> Commands(const std::string& journal) {
    std::vector<std::string> commands;
    std::istringstream lines(journal);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> words = Words(line);
        if (words.size() >= 2 && words[0].find('.') != std::string::npos) {
            commands.push_back(words[1]);
        }
    }
    return commands;
}

class WindowOnWine : public ::testing::Test {
  protected:
    void SetUp() override {
        simulator_ = std::make_unique<SimulatorProcess>(KELVO_SIM_PATH, 1);
        WineSession::PointPort(1, home_.PortsFolder() / "COM1");
    }

    // Starts the program from the package folder, as a double click in Explorer does.
    std::unique_ptr<ChildProcess> StartProgram() {
        const fs::path before = fs::current_path();
        fs::current_path(KELVO_WINDOWS_PACKAGE);
        auto program = std::make_unique<ChildProcess>(
            std::vector<std::string>{KELVO_WINE_LOADER, "kelvo-demo.exe"});
        fs::current_path(before);
        return program;
    }

    // Saves a port as reg.exe takes it, in place of an earlier run.
    static void StorePort(const std::string& type, const std::string& data) {
        Reg({"add", kShortKey, "/v", "Port", "/t", type, "/d", data, "/f"});
    }

    // The saved port as reg.exe prints it: the key, "Port", its type and its text.
    static std::vector<std::string> StoredPort() {
        return Words(Reg({"query", kShortKey, "/v", "Port"}));
    }

    // Clicks "Выход"; the program's exit code, if it ended.
    static std::optional<int> Leave(ChildProcess& program, const Window& window) {
        Click(window, kExitX, kButtonRowY);
        return program.Wait(30000ms);
    }

    ConfigHome home_;
    std::unique_ptr<SimulatorProcess> simulator_;
};

const std::vector<std::string> kCom1Stored = {kKey, "Port", "REG_SZ", "COM1"};

// A user's first start: no key yet, so no port and no talk with the board. The key is made at
// once; "Поиск" finds the board on COM1, and leaving saves that.
TEST_F(WindowOnWine, FirstStartMakesTheKeyAndSearchFindsTheBoardOnCom1) {
    Reg({"delete", kMakersKey, "/f"});
    auto program = StartProgram();

    const auto window = WaitForWindow(true);
    ASSERT_TRUE(window) << program->Errors();
    // reg.exe lists the maker's key with its one subkey; the program's key holds no value yet.
    EXPECT_EQ(Words(Reg({"query", kMakersKey})), std::vector<std::string>{kKey});
    EXPECT_EQ(Words(Reg({"query", kShortKey})), std::vector<std::string>{});
    EXPECT_EQ(Commands(simulator_->Process().Output()), std::vector<std::string>{});

    Click(*window, kSearchX, kSearchY);
    ASSERT_TRUE(simulator_->WaitForOutput("?  identity"));
    ASSERT_TRUE(simulator_->WaitForOutput("PR  registers read"));

    EXPECT_EQ(Leave(*program, *window), 0);
    EXPECT_TRUE(simulator_->WaitForOutput("Q  the PC said goodbye"));
    EXPECT_EQ(StoredPort(), kCom1Stored);
}

// The port saved by an earlier run: the start-up talks to the board before the window shows,
// the timer polls it, and "Выход" says goodbye to it.
TEST_F(WindowOnWine, SavedPortTalksToTheBoardPollsAndSaysGoodbyeOnExit) {
    StorePort("REG_SZ", "COM1");
    auto program = StartProgram();

    const auto window = WaitForWindow(true);
    ASSERT_TRUE(window) << program->Errors();
    const std::vector<std::string> start_up = {"AR", "AF", "PR", "?", "?", "X", "T",
                                               "L1", "L3", "D",  "V", "V", "PR"};
    const std::vector<std::string> seen = Commands(simulator_->Process().Output());
    ASSERT_GE(seen.size(), start_up.size());
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + start_up.size()), start_up);

    // Polling: a tick of the default 1000 ms timer reads the ADC and the registers again.
    ASSERT_TRUE(simulator_->WaitForOutput("AR  ADC read", 2));
    ASSERT_TRUE(simulator_->WaitForOutput("PR  registers read", 3));
    Screenshot(*window, "main-window.png");

    EXPECT_EQ(Leave(*program, *window), 0);
    EXPECT_TRUE(simulator_->WaitForOutput("Q  the PC said goodbye"));
    EXPECT_EQ(StoredPort(), kCom1Stored);
}

// "Помощь" hands help\index.htm, relative to the folder the program was started in, to the
// shell. The prefix gets what a Windows machine has: .htm files opened by the browser, which
// here is a script that writes down what it was given.
TEST_F(WindowOnWine, HelpOpensTheHelpOfTheProgramsFolderThroughTheShell) {
    const fs::path browser = home_.Root() / "browser";
    const fs::path opened = home_.Root() / "opened";
    {
        std::ofstream script(browser);
        script << "#!/bin/sh\necho \"$*\" >>" << opened << "\n";
    }
    fs::permissions(browser, fs::perms::owner_all);
    Reg({"add", "HKCR\\.htm", "/ve", "/d", "htmlfile", "/f"});
    Reg({"add", "HKCU\\Software\\Wine\\WineBrowser", "/v", "Browsers", "/d", browser, "/f"});
    auto program = StartProgram();

    const auto window = WaitForWindow(true);
    ASSERT_TRUE(window) << program->Errors();
    Click(*window, kHelpX, kButtonRowY);
    const std::string expected =
        "file://" + (fs::canonical(KELVO_WINDOWS_PACKAGE) / "help" / "index.htm").string() + "\n";
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (ReadFile(opened) != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_EQ(ReadFile(opened), expected);

    EXPECT_EQ(Leave(*program, *window), 0);
}

// Text that Windows expands on request is text too; leaving saves it as plain text.
TEST_F(WindowOnWine, PortSavedAsExpandableTextIsTakenAsText) {
    StorePort("REG_EXPAND_SZ", "COM1");
    auto program = StartProgram();

    const auto window = WaitForWindow(true);
    ASSERT_TRUE(window) << program->Errors();
    EXPECT_TRUE(simulator_->WaitForOutput("?  identity"));
    EXPECT_EQ(Leave(*program, *window), 0);
    EXPECT_EQ(StoredPort(), kCom1Stored);
}

// A saved port of another type, with data as reg.exe takes it ("COM1" in bytes for binary).
struct StoredValue {
    std::string type;
    std::string data;
};

class PortOfAnotherType : public WindowOnWine, public ::testing::WithParamInterface<StoredValue> {};

// The error box comes before the window; the start-up stops there, so no port is known, and
// closing saves the empty name as text.
TEST_P(PortOfAnotherType, ShowsTheTypeErrorAndTheProgramRunsOn) {
    StorePort(GetParam().type, GetParam().data);
    auto program = StartProgram();

    const auto box = WaitForWindow(false);
    ASSERT_TRUE(box) << program->Errors();
    Screenshot(*box, "invalid-data-type-" + GetParam().type + ".png");
    PressReturn(*box);

    const auto window = WaitForWindow(true);
    ASSERT_TRUE(window) << program->Errors();
    EXPECT_EQ(Leave(*program, *window), 0);
    EXPECT_EQ(StoredPort(), (std::vector<std::string>{kKey, "Port", "REG_SZ"}));
    EXPECT_EQ(Commands(simulator_->Process().Output()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Types, PortOfAnotherType,
                         ::testing::Values(StoredValue{"REG_DWORD", "1"},
                                           StoredValue{"REG_BINARY", "434f4d31"},
                                           StoredValue{"REG_MULTI_SZ", "COM1"}),
                         [](const auto& info) { return info.param.type; });

}  // namespace
}  // namespace kelvo::testing
