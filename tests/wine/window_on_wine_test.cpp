// kelvo-demo.exe from the unpacked Windows package, started under Wine the way a Windows user
// starts it (from its own folder), on the X display the test runs with (Xvfb, no window
// manager), against kelvo-sim mapped as COM1.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "simulator_process.h"
#include "wine_desktop.h"
#include "wine_program.h"
#include "wine_session.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

// The program's maker's key.
const std::string kMakersKey = "HKCU\\Software\\_KV-Tools";

// The main window is the one wider than any message box.
std::optional<ScreenWindow> WaitForWindow(bool main_window) {
    return WaitForWindowTitled(kProgramTitle, main_window);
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

    std::unique_ptr<PackagedProgram> StartProgram() {
        return std::make_unique<PackagedProgram>(home_.Root());
    }

    // Saves a port as reg.exe takes it, in place of an earlier run.
    static void StorePort(const std::string& type, const std::string& data) {
        Reg({"add", kProgramKey, "/v", "Port", "/t", type, "/d", data, "/f"});
    }

    // The saved port as reg.exe prints it: the key, "Port", its type and its text.
    static std::vector<std::string> StoredPort() {
        return Words(Reg({"query", kProgramKey, "/v", "Port"}));
    }

    // Clicks "Выход"; the program's exit code, if it ended.
    static std::optional<int> Leave(PackagedProgram& program, const ScreenWindow& window) {
        ClickAt(window, kExit.x, kExit.y);
        return program.Wait(30000ms);
    }

    ConfigHome home_;
    std::unique_ptr<SimulatorProcess> simulator_;
};

const std::vector<std::string> kCom1Stored = {kProgramKeyPrinted, "Port", "REG_SZ", "COM1"};

// A user's first start: no key yet, so no port and no talk with the board. The key is made at
// once; "Поиск" finds the board on COM1, and leaving saves that.
TEST_F(WindowOnWine, FirstStartMakesTheKeyAndSearchFindsTheBoardOnCom1) {
    Reg({"delete", kMakersKey, "/f"});
    auto program = StartProgram();

    const auto window = WaitForWindow(true);
    ASSERT_TRUE(window) << program->Output();
    // reg.exe lists the maker's key with its one subkey; the program's key holds no value yet.
    EXPECT_EQ(Words(Reg({"query", kMakersKey})), std::vector<std::string>{kProgramKeyPrinted});
    EXPECT_EQ(Words(Reg({"query", kProgramKey})), std::vector<std::string>{});
    EXPECT_EQ(Commands(simulator_->Process().Output()), std::vector<std::string>{});

    ClickAt(*window, kSearch.x, kSearch.y);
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
    ASSERT_TRUE(window) << program->Output();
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
// shell, here to a browser that writes down what it was given.
TEST_F(WindowOnWine, HelpOpensTheHelpOfTheProgramsFolderThroughTheShell) {
    const fs::path opened = RecordingBrowser(home_.Root());
    auto program = StartProgram();

    const auto window = WaitForWindow(true);
    ASSERT_TRUE(window) << program->Output();
    ClickAt(*window, kHelp.x, kHelp.y);
    const std::string expected =
        "file://" + (fs::canonical(KELVO_WINDOWS_PACKAGE) / "help" / "index.htm").string() + "\n";
    WaitUntil([&] { return ReadFile(opened) == expected; }, 30s);
    EXPECT_EQ(ReadFile(opened), expected);

    EXPECT_EQ(Leave(*program, *window), 0);
}

// English saved beside the port as its own registry value: the window speaks English, "Help"
// hands the English help to the shell, and Ctrl+G opens "ADC chart". The choice is left as it
// was.
TEST_F(WindowOnWine, SavedEnglishSpeaksEnglishAndOpensTheEnglishHelp) {
    Reg({"add", kProgramKey, "/v", "Language", "/t", "REG_SZ", "/d", "en", "/f"});
    const fs::path opened = RecordingBrowser(home_.Root());
    auto program = StartProgram();

    const auto window = WaitForWindow(true);
    ASSERT_TRUE(window) << program->Output();
    Screenshot(*window, "main-window-en.png");
    ClickAt(*window, kHelp.x, kHelp.y);
    const std::string expected =
        "file://" + (fs::canonical(KELVO_WINDOWS_PACKAGE) / "help" / "en" / "index.htm").string() +
        "\n";
    WaitUntil([&] { return ReadFile(opened) == expected; }, 30s);
    EXPECT_EQ(ReadFile(opened), expected);

    // Keys reach the window once it was clicked, as it was on "Help".
    PressKeys({"ctrl+g"});
    const auto chart = WaitForWindowTitled("^ADC chart$", true, 0);
    ASSERT_TRUE(chart) << program->Output();
    Screenshot(*chart, "adc-chart-en.png");
    EXPECT_THAT(TextOnScreen(*chart, "Save CSV"), HasSubstr("Save CSV"));

    EXPECT_EQ(Words(Reg({"query", kProgramKey, "/v", "Language"})),
              (std::vector<std::string>{kProgramKeyPrinted, "Language", "REG_SZ", "en"}));
    Reg({"delete", kProgramKey, "/v", "Language", "/f"});
}

// A message box in English: a saved port of another type, with English saved as the language.
TEST_F(WindowOnWine, MessageBoxInEnglish) {
    Reg({"add", kProgramKey, "/v", "Language", "/t", "REG_SZ", "/d", "en", "/f"});
    StorePort("REG_DWORD", "1");
    auto program = StartProgram();

    const auto box = WaitForWindow(false);
    ASSERT_TRUE(box) << program->Output();
    Screenshot(*box, "invalid-data-type-en.png");
    EXPECT_THAT(TextOnScreen(*box, "Invalid data type for"), HasSubstr("Invalid data type for"));
    PressKeysIn(*box, {"Return"});
    const auto window = WaitForWindow(true);
    ASSERT_TRUE(window) << program->Output();
    EXPECT_EQ(Leave(*program, *window), 0);
    Reg({"delete", kProgramKey, "/v", "Language", "/f"});
}

// Text that Windows expands on request is text too; leaving saves it as plain text.
TEST_F(WindowOnWine, PortSavedAsExpandableTextIsTakenAsText) {
    StorePort("REG_EXPAND_SZ", "COM1");
    auto program = StartProgram();

    const auto window = WaitForWindow(true);
    ASSERT_TRUE(window) << program->Output();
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
    ASSERT_TRUE(box) << program->Output();
    Screenshot(*box, "invalid-data-type-" + GetParam().type + ".png");
    PressKeysIn(*box, {"Return"});

    const auto window = WaitForWindow(true);
    ASSERT_TRUE(window) << program->Output();
    EXPECT_EQ(Leave(*program, *window), 0);
    EXPECT_EQ(StoredPort(), (std::vector<std::string>{kProgramKeyPrinted, "Port", "REG_SZ"}));
    EXPECT_EQ(Commands(simulator_->Process().Output()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Types, PortOfAnotherType,
                         ::testing::Values(StoredValue{"REG_DWORD", "1"},
                                           StoredValue{"REG_BINARY", "434f4d31"},
                                           StoredValue{"REG_MULTI_SZ", "COM1"}),
                         [](const auto& info) { return info.param.type; });

}  // namespace
}  // namespace kelvo::testing
