// The panels of kelvo-demo.exe from the unpacked Windows package, driven under Wine by mouse
// and keyboard on the X display (Xvfb, no window manager), with kelvo-sim's journal as the
// witness of what reached the board. Each test starts the program and the board afresh, so that
// it runs alone as well as in any order.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "simulator_process.h"
#include "wine_desktop.h"
#include "wine_program.h"
#include "wine_session.h"

namespace kelvo::testing {
namespace {

using namespace std::chrono_literals;
using Commands = std::vector<std::string>;

// A check box takes the click on its indicator, at its left end.
constexpr Spot Indicator(int group_left, int group_top, int left, int top, int height) {
    return {group_left + left + 7, group_top + top + height / 2};
}

constexpr Spot kPortList = Middle(16, 16, 40, 24, 57, 21);
constexpr Spot kLed1 = Indicator(432, 120, 16, 24, 17);
constexpr Spot kLed2 = Indicator(432, 120, 112, 24, 17);
// Bit 0 of PORTD: the rightmost of eight boxes 11 pixels apart, in a bits panel at 106, 144
// of the port group.
constexpr Spot kPortdBit0 = Indicator(16 + 106, 120 + 144, 11 * 7, 0, 15);
constexpr Spot kLcdMemo = Middle(432, 184, 16, 16, 145, 38);
constexpr Spot kReference = Middle(248, 120, 56, 224, 57, 21);
constexpr Spot kReferenceVolts = Middle(248, 120, 112, 224, 33, 21);
constexpr Spot kSupplyVolts = Middle(248, 16, 104, 40, 33, 21);
constexpr Spot kDacMode = Middle(432, 256, 16, 32, 145, 21);
constexpr Spot kDacFirstLevel = Middle(432, 256, 16, 88, 33, 21);
constexpr Spot kDacMaximum = Middle(432, 256, 88, 88, 33, 21);
constexpr Spot kRefresh = Middle(432, 16, 34, 56, 105, 25);

// The polling period the window starts with.
constexpr auto kPollingPeriod = 1000ms;

const std::string kAboutTitle = "^О программе$";

// What "Обновить" sends after the board's clock, with every control as the window starts.
const Commands kOutputsAtStart = {"L1  LED1 off", "L3  LED2 off",
                                  "D  LCD \"Kelvo board\" / \"LCD example\"", "V 00  DAC off",
                                  "V 00  DAC off"};

// Reads the simulator's journal onwards from a point: each awaited line must come after the
// one awaited before it.
class JournalCursor {
  public:
    explicit JournalCursor(ChildProcess& simulator) : simulator_(simulator) {}

    // Forgets everything the board was told so far.
    void SkipToEnd() { position_ = simulator_.Output().size(); }

    // Waits for a line holding the text after the cursor and moves the cursor past that line.
    // Returns the commands before it, as the journal tells them ("AR  ADC read"); nothing when
    // no such line came.
    std::optional<Commands> Until(const std::string& text) {
        std::string journal;
        std::size_t found = std::string::npos;
        const bool came = WaitUntil([&] {
            journal = simulator_.Output();
            found = journal.find(text, position_);
            return found != std::string::npos;
        });
        if (!came) return std::nullopt;
        const std::size_t line_break = journal.rfind('\n', found);
        const std::size_t line_start =
            line_break == std::string::npos || line_break < position_ ? position_ : line_break + 1;
        const Commands before = JournalCommands(journal.substr(position_, line_start - position_));
        const std::size_t line_end = journal.find('\n', found);
        position_ = line_end == std::string::npos ? journal.size() : line_end + 1;
        return before;
    }

    bool Next(const std::string& text) { return Until(text).has_value(); }

    // The journal after the cursor.
    std::string Rest() const { return simulator_.Output().substr(position_); }

  private:
    // A journal line is the seconds since the board started (with a decimal point), two
    // spaces and what the board was told.
    static Commands JournalCommands(const std::string& lines) {
        Commands commands;
        std::size_t start = 0;
        while (start < lines.size()) {
            const std::size_t end = std::min(lines.find('\n', start), lines.size());
            const std::string line = lines.substr(start, end - start);
            start = end + 1;
            const std::size_t stamp = line.find_first_not_of(' ');
            const std::size_t gap = line.find("  ", stamp);
            if (stamp == std::string::npos || gap == std::string::npos) continue;
            if (line.substr(stamp, gap - stamp).find('.') == std::string::npos) continue;
            commands.push_back(line.substr(gap + 2));
        }
        return commands;
    }

    ChildProcess& simulator_;
    std::size_t position_ = 0;
};

bool HasPolled(const std::string& journal) {
    return journal.find("AR  ADC read") != std::string::npos ||
           journal.find("?  identity") != std::string::npos;
}

// The last count commands of a list, or all when it holds fewer.
Commands Last(const Commands& commands, std::size_t count) {
    return {commands.end() - static_cast<std::ptrdiff_t>(std::min(count, commands.size())),
            commands.end()};
}

// A user's session with the board on COM8, past COM7, which is not mapped, and COM1 leading
// nowhere. The program starts with the port saved by an earlier run: the board's, so that it
// talks to the board from its start, unless a test starts where no board answers.
class PanelsOnWine : public ::testing::Test {
  protected:
    virtual const char* SavedPort() const { return "COM8"; }

    void SetUp() override {
        WineSession::PointPort(kBoardPort, home_.PortsFolder() / "COM8");
        WineSession::PointPort(1, home_.Root() / "nowhere");
        Reg({"add", kProgramKey, "/v", "Port", "/t", "REG_SZ", "/d", SavedPort(), "/f"});
        program_.emplace(home_.Root());
        window_ = WaitForWindowTitled(kProgramTitle, true);
        ASSERT_TRUE(window_) << program_->Output();
        // The start-up's talk with the board is over before the window shows.
        journal_.SkipToEnd();
    }

    // The next test's program must not find this one's window still on the screen.
    void TearDown() override {
        program_.reset();
        if (window_) WaitForWindowGone(kProgramTitle, *window_);
    }

    void Click(Spot spot) { ClickAt(*window_, spot.x, spot.y); }

    // Opens a drop-down list with a click and picks an item with the keys, as Return takes it.
    void Choose(Spot list, const std::vector<std::string>& keys) {
        Click(list);
        std::vector<std::string> picking = keys;
        picking.push_back("Return");
        PressKeys(picking);
    }

    // Replaces the text of an edit field by typing. Shift+Home selects it: the key filters of
    // the voltage and level fields take Ctrl+A, a control character, away.
    void TypeInto(Spot field, const std::string& text) {
        Click(field);
        PressKeys({"End", "shift+Home"});
        TypeText(text);
    }

    // Empties the period field, which stops polling, and presses Return there, which clicks
    // "Обновить": once its commands have come, the board hears only what the test does.
    void StopPolling() {
        Click(kPeriod);
        PressKeys({"ctrl+a", "BackSpace", "Return"});
        ASSERT_TRUE(journal_.Next("T  clock set"));
        ASSERT_TRUE(journal_.Next("PR  registers read"));
    }

    // Photographs the main window once a poll tick has passed: Wine puts what the program
    // painted on the X screen a moment after the event that painted it.
    void ScreenshotAfterATick(const std::string& name) {
        EXPECT_TRUE(journal_.Next("AR  ADC read"));
        EXPECT_TRUE(journal_.Next("PR  registers read"));
        Screenshot(*window_, name);
    }

    static std::string StoredPort() {
        const std::vector<std::string> words = Words(Reg({"query", kProgramKey, "/v", "Port"}));
        return words.size() == 4 ? words[3] : "";
    }

    static constexpr int kBoardPort = 8;
    ConfigHome home_;
    SimulatorProcess simulator_{KELVO_SIM_PATH, kBoardPort};
    JournalCursor journal_{simulator_.Process()};
    std::optional<PackagedProgram> program_;
    std::optional<ScreenWindow> window_;
};

// The program starts with its saved COM1, which leads nowhere: no board answers.
class PanelsOnWineWithoutABoard : public PanelsOnWine {
  protected:
    const char* SavedPort() const override { return "COM1"; }
};

// "Поиск" tries the ports that open in order, COM7 not being one of them, and finds the board
// on COM8: it sets the board's clock and sends the outputs.
TEST_F(PanelsOnWineWithoutABoard, SearchPassesAnUnmappedPortAndFindsTheBoardOnCom8) {
    EXPECT_FALSE(HasPolled(simulator_.Process().Output())) << "COM1 leads nowhere";
    Click(kSearch);
    EXPECT_TRUE(journal_.Next("?  identity"));
    EXPECT_TRUE(journal_.Next("T  clock set"));
    EXPECT_TRUE(journal_.Next("PR  registers read"));
    ScreenshotAfterATick("panels-search-com8.png");
}

// The list holds the ports that open, COM8 the last of them. Picking it asks the board who it
// is and sets its clock, and sends nothing else: the next tick finds the status blue and only
// reads the panels.
TEST_F(PanelsOnWineWithoutABoard, PickingTheBoardsPortInTheListConnectsWithoutSendingOutputs) {
    Choose(kPortList, {"End"});
    const auto connecting = journal_.Until("T  clock set");
    ASSERT_TRUE(connecting) << journal_.Rest();
    EXPECT_EQ(*connecting, (Commands{"?  identity", "?  identity", "X  crystal"}));
    const auto tick = journal_.Until("PR  registers read");
    ASSERT_TRUE(tick) << journal_.Rest();
    EXPECT_EQ(*tick, (Commands{"?  identity", "AR  ADC read"}));
    ScreenshotAfterATick("panels-port-list-com8.png");
}

// "Выход" says goodbye to the board and saves the port that the search found.
TEST_F(PanelsOnWineWithoutABoard, LeavingSavesThePortTheSearchFound) {
    Click(kSearch);
    ASSERT_TRUE(journal_.Next("T  clock set"));
    Click(kExit);
    EXPECT_EQ(program_->Wait(kWindowLimit), 0);
    EXPECT_TRUE(journal_.Next("Q  the PC said goodbye"));
    EXPECT_EQ(StoredPort(), "COM8");
}

struct RefreshWay {
    const char* name;
    Spot spot;                      // clicked first
    std::vector<std::string> keys;  // then pressed
};

// "Обновить", clicked or by Return in a field, asks the board who it is, sets its clock, sends
// the LEDs, the LCD text and the DAC setting, and reads the registers back.
TEST_F(PanelsOnWine, RefreshConnectsAgainAndSendsEveryOutput) {
    const RefreshWay ways[] = {
        {"button", kRefresh, {}},
        {"return_in_the_period_field", kPeriod, {"Return"}},
        {"return_in_the_supply_field", kSupplyVolts, {"Return"}},
    };
    for (const RefreshWay& way : ways) {
        SCOPED_TRACE(way.name);
        Click(way.spot);
        if (!way.keys.empty()) PressKeys(way.keys);
        // A tick may come first.
        const auto connecting = journal_.Until("T  clock set");
        ASSERT_TRUE(connecting) << journal_.Rest();
        EXPECT_EQ(Last(*connecting, 3), (Commands{"?  identity", "?  identity", "X  crystal"}));
        const auto outputs = journal_.Until("PR  registers read");
        ASSERT_TRUE(outputs) << journal_.Rest();
        EXPECT_EQ(*outputs, kOutputsAtStart);
    }
}

// A register bit goes to the board with all twelve registers, and the panel reads them back;
// LED1 is sent with LED2's state each time, and the registers are read after it.
TEST_F(PanelsOnWine, RegisterBitAndLed1ReachTheBoard) {
    Click(kPortdBit0);
    EXPECT_TRUE(journal_.Next("PW  PORT 00 0F 01 02  DDR C0 00 00 02  PIN"));
    EXPECT_TRUE(journal_.Next("PR  registers read"));

    Click(kLed1);
    EXPECT_TRUE(journal_.Next("L0  LED1 on"));
    EXPECT_TRUE(journal_.Next("L3  LED2 off"));
    EXPECT_TRUE(journal_.Next("PR  registers read"));
    ScreenshotAfterATick("panels-bit-and-led1.png");

    Click(kLed1);
    EXPECT_TRUE(journal_.Next("L1  LED1 off"));
    EXPECT_TRUE(journal_.Next("L3  LED2 off"));
    EXPECT_TRUE(journal_.Next("PR  registers read"));
}

// LED2 goes after LED1's state, whichever box was clicked, and the registers are read after it.
TEST_F(PanelsOnWine, Led2IsSentAfterLed1sStateAndTheRegistersAreReadBack) {
    ASSERT_NO_FATAL_FAILURE(StopPolling());
    const struct {
        Spot box;
        Commands told;
    } clicks[] = {
        {kLed1, {"L0  LED1 on", "L3  LED2 off"}},
        {kLed2, {"L0  LED1 on", "L2  LED2 on"}},
        {kLed2, {"L0  LED1 on", "L3  LED2 off"}},
    };
    for (const auto& click : clicks) {
        Click(click.box);
        const auto told = journal_.Until("PR  registers read");
        ASSERT_TRUE(told) << journal_.Rest();
        EXPECT_EQ(*told, click.told);
    }
}

// Latin text typed and Cyrillic text pasted reach the LCD as the same letters: the board shows
// the bytes as Windows-1251, its journal in UTF-8. Each edit sends the whole memo.
TEST_F(PanelsOnWine, LcdShowsTypedLatinAndPastedCyrillicText) {
    Click(kLcdMemo);
    PressKeys({"ctrl+a"});
    TypeText("Hi there");
    EXPECT_TRUE(journal_.Next("D  LCD \"Hi there\""));
    PressKeys({"Return"});
    PasteText("Привет, мир");
    EXPECT_TRUE(journal_.Next("D  LCD \"Hi there\" / \"Привет, мир\""));
    ScreenshotAfterATick("panels-lcd.png");
}

struct ReferenceChoice {
    const char* name;
    std::vector<std::string> keys;  // in the open list
    const char* board_says;
};

// Each reference is sent with its index after the panel was read with it; the list starts at
// "AVCC".
TEST_F(PanelsOnWine, EachReferenceChoiceReachesTheBoard) {
    const ReferenceChoice choices[] = {
        {"AREF", {"Home"}, "AF 00  reference AREF"},
        {"IntRef", {"End"}, "AF 02  reference IntRef"},
        {"AVCC", {"Home", "Down"}, "AF 01  reference AVCC"},
    };
    for (const ReferenceChoice& choice : choices) {
        SCOPED_TRACE(choice.name);
        Choose(kReference, choice.keys);
        EXPECT_TRUE(journal_.Next("AR  ADC read"));
        EXPECT_TRUE(journal_.Next(choice.board_says));
    }
}

// Each typed character of the supply voltage reads the ADC, again for the reference field that
// follows it under "AVCC", and sends the DAC setting. A typed point becomes the decimal comma:
// otherwise "4.5" would not convert, and the error box would take the Return that clicks
// "Обновить".
TEST_F(PanelsOnWine, TypedSupplyVoltageReadsTheAdcAndSendsTheDacForEachCharacter) {
    ASSERT_NO_FATAL_FAILURE(StopPolling());
    TypeInto(kSupplyVolts, "4.5");
    PressKeys({"Return"});
    const auto typed = journal_.Until("X  crystal");
    ASSERT_TRUE(typed) << journal_.Rest();
    const Commands each = {"AR  ADC read", "AR  ADC read", "V 00  DAC off", "V 00  DAC off"};
    Commands expected;
    for (int character = 0; character < 3; ++character) {
        expected.insert(expected.end(), each.begin(), each.end());
    }
    expected.insert(expected.end(), {"?  identity", "?  identity"});
    EXPECT_EQ(*typed, expected);
}

// Under "AREF" the reference field is the user's: each typed character reads the ADC once, and
// nothing else. A typed point becomes the decimal comma, so that Return reaches "Обновить".
TEST_F(PanelsOnWine, TypedReferenceVoltageReadsTheAdcForEachCharacter) {
    ASSERT_NO_FATAL_FAILURE(StopPolling());
    Choose(kReference, {"Home"});
    ASSERT_TRUE(journal_.Next("AF 00  reference AREF"));
    TypeInto(kReferenceVolts, "2.5");
    PressKeys({"Return"});
    const auto typed = journal_.Until("X  crystal");
    ASSERT_TRUE(typed) << journal_.Rest();
    EXPECT_EQ(*typed, (Commands{"AR  ADC read", "AR  ADC read", "AR  ADC read", "?  identity",
                                "?  identity"}));
}

// The arrow keys step the level, each step sent at once; a waveform empties the period field,
// so the board is no longer polled, and "Выключен" writes the period back.
TEST_F(PanelsOnWine, DacLevelByArrowKeysAndAWaveformThatStopsPolling) {
    Choose(kDacMode, {"Home", "Down"});
    EXPECT_TRUE(journal_.Next("V 01  DAC level 0"));
    Click(kDacFirstLevel);
    PressKeys({"Up", "Up", "Up"});
    EXPECT_TRUE(journal_.Next("V 01  DAC level 1"));
    EXPECT_TRUE(journal_.Next("V 01  DAC level 2"));
    EXPECT_TRUE(journal_.Next("V 01  DAC level 3"));
    PressKeys({"Down"});
    EXPECT_TRUE(journal_.Next("V 01  DAC level 2"));

    Choose(kDacMode, {"Home", "Down", "Down"});
    ASSERT_TRUE(journal_.Next("V 02  DAC sawtooth 2..255"));
    // Several periods without a tick: that no tick comes cannot be awaited, only watched for.
    std::this_thread::sleep_for(3 * kPollingPeriod);
    EXPECT_FALSE(HasPolled(journal_.Rest())) << journal_.Rest();
    Screenshot(*window_, "panels-dac-sawtooth.png");

    Choose(kDacMode, {"Home"});
    EXPECT_TRUE(journal_.Next("V 00  DAC off"));
    EXPECT_TRUE(journal_.Next("?  identity"));
    EXPECT_TRUE(journal_.Next("AR  ADC read"));
}

// The maximum of a waveform: an arrow key steps it (not above 255), a typed number is sent at
// each digit by its low byte, and a letter is not taken, so that Return reaches "Обновить".
TEST_F(PanelsOnWine, DacMaximumByArrowKeysAndTypedDigits) {
    Choose(kDacMode, {"Home", "Down", "Down"});
    ASSERT_TRUE(journal_.Next("V 02  DAC sawtooth 0..255"));  // polling stops with it
    Click(kDacMaximum);
    PressKeys({"Up", "Down", "Down", "Up"});
    TypeInto(kDacMaximum, "300x");
    PressKeys({"Return"});
    const auto stepped = journal_.Until("X  crystal");
    ASSERT_TRUE(stepped) << journal_.Rest();
    Commands expected;
    for (const int maximum : {254, 253, 254, 3, 30, 44}) {
        expected.push_back("V 00  DAC off");
        expected.push_back("V 02  DAC sawtooth 0.." + std::to_string(maximum));
    }
    expected.insert(expected.end(), {"?  identity", "?  identity"});
    EXPECT_EQ(*stepped, expected);
}

// A period that is no number shows the conversion error in a box (whose text Ctrl+C copies,
// as on Windows); polling goes on with the period it had.
TEST_F(PanelsOnWine, BadPeriodShowsTheErrorBox) {
    Click(kPeriod);
    PressKeys({"ctrl+a"});
    TypeText("a");
    const auto box = WaitForWindowTitled(kProgramTitle, false);
    ASSERT_TRUE(box) << program_->Output();
    Screenshot(*box, "panels-bad-period.png");
    const std::string copied = CopiedText(*box, "'a' is not a valid integer value.");
    EXPECT_NE(copied.find("'a' is not a valid integer value."), std::string::npos) << copied;
    PressKeys({"Return"});
    EXPECT_TRUE(WaitForWindowGone(kProgramTitle, *box));

    journal_.SkipToEnd();
    EXPECT_TRUE(journal_.Next("AR  ADC read"));
}

// "О программе..." shows the About window beside a main window that still answers and a board
// that is still polled.
TEST_F(PanelsOnWine, AboutWindowLeavesTheWindowAndThePollingRunning) {
    Click(kAbout);
    const auto about = WaitForWindowTitled(kAboutTitle, true, 0);
    ASSERT_TRUE(about) << program_->Output();
    Screenshot(*about, "panels-about.png");

    journal_.SkipToEnd();
    EXPECT_TRUE(journal_.Next("?  identity"));
    EXPECT_TRUE(journal_.Next("AR  ADC read"));
    // LED2 lies beyond the About window, which stands over the middle of the main window.
    Click(kLed2);
    EXPECT_TRUE(journal_.Next("L1  LED1 off"));
    EXPECT_TRUE(journal_.Next("L2  LED2 on"));

    EXPECT_TRUE(journal_.Next("AR  ADC read"));
}

}  // namespace
}  // namespace kelvo::testing
