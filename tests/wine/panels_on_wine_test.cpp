// The panels of kelvo-demo.exe from the unpacked Windows package, driven under Wine by mouse
// and keyboard on the X display (Xvfb, no window manager), with kelvo-sim's journal as the
// witness of what reached the board.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "simulator_process.h"
#include "wait_limit.h"
#include "wine_desktop.h"
#include "wine_program.h"
#include "wine_session.h"

namespace kelvo::testing {
namespace {

using namespace std::chrono_literals;

// A check box takes the click on its indicator, at its left end.
constexpr Spot Indicator(int group_left, int group_top, int left, int top, int height) {
    return {group_left + left + 7, group_top + top + height / 2};
}

constexpr Spot kLed1 = Indicator(432, 120, 16, 24, 17);
// Bit 0 of PORTD: the rightmost of eight boxes 11 pixels apart, in a bits panel at 106, 144
// of the port group.
constexpr Spot kPortdBit0 = Indicator(16 + 106, 120 + 144, 11 * 7, 0, 15);
constexpr Spot kLcdMemo = Middle(432, 184, 16, 16, 145, 38);
constexpr Spot kReference = Middle(248, 120, 56, 224, 57, 21);
constexpr Spot kDacMode = Middle(432, 256, 16, 32, 145, 21);
constexpr Spot kDacFirstLevel = Middle(432, 256, 16, 88, 33, 21);
constexpr Spot kPeriod = Middle(432, 16, 86, 28, 33, 21);

// The polling period the window starts with.
constexpr auto kPollingPeriod = 1000ms;

// Reads the simulator's journal onwards from a point: each awaited line must come after the
// one awaited before it.
class JournalCursor {
  public:
    explicit JournalCursor(ChildProcess& simulator) : simulator_(simulator) {}

    // Forgets everything the board was told so far.
    void SkipToEnd() { position_ = simulator_.Output().size(); }

    // Waits for a line holding the text after the cursor, and moves the cursor past it.
    bool Next(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        while (true) {
            const std::string journal = simulator_.Output();
            const std::size_t found = journal.find(text, position_);
            if (found != std::string::npos) {
                position_ = found + text.size();
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(50ms);
        }
    }

    // The journal after the cursor.
    std::string Rest() const { return simulator_.Output().substr(position_); }

  private:
    ChildProcess& simulator_;
    std::size_t position_ = 0;
};

bool HasPolled(const std::string& journal) {
    return journal.find("AR  ADC read") != std::string::npos ||
           journal.find("?  identity") != std::string::npos;
}

// One user's session, the tests in their order: the program starts with a saved port that
// leads nowhere, "Поиск" finds the board, and then each panel is tried against it. Starting a
// Windows program under Wine takes long on a busy machine, so it starts once for all of them.
class PanelsOnWine : public ::testing::Test {
  protected:
    // The board on COM8, past COM7, which is not mapped, and the saved COM1 leading nowhere.
    static void SetUpTestSuite() {
        home_ = new ConfigHome();
        simulator_ = new SimulatorProcess(KELVO_SIM_PATH, kBoardPort);
        WineSession::PointPort(kBoardPort, home_->PortsFolder() / "COM8");
        WineSession::PointPort(1, home_->Root() / "nowhere");
        Reg({"add", kProgramKey, "/v", "Port", "/t", "REG_SZ", "/d", "COM1", "/f"});
        program_ = new PackagedProgram(home_->Root());
        window_ = WaitForWindowTitled(kProgramTitle, true);
    }

    static void TearDownTestSuite() {
        delete program_;
        delete simulator_;
        delete home_;
    }

    // Each test reads the journal from where it begins.
    void SetUp() override {
        ASSERT_TRUE(window_) << program_->Output();
        journal_.emplace(simulator_->Process());
        journal_->SkipToEnd();
    }

    static void Click(Spot spot) { ClickAt(*window_, spot.x, spot.y); }

    // Opens a drop-down list with a click and picks an item with the keys, as Return takes it.
    static void Choose(Spot list, const std::vector<std::string>& keys) {
        Click(list);
        std::vector<std::string> picking = keys;
        picking.push_back("Return");
        PressKeys(picking);
    }

    // Photographs the main window once a poll tick has passed: Wine puts what the program
    // painted on the X screen a moment after the event that painted it.
    void ScreenshotAfterATick(const std::string& name) {
        EXPECT_TRUE(journal_->Next("AR  ADC read"));
        EXPECT_TRUE(journal_->Next("PR  registers read"));
        Screenshot(*window_, name);
    }

    static std::string SavedPort() {
        const std::vector<std::string> words = Words(Reg({"query", kProgramKey, "/v", "Port"}));
        return words.size() == 4 ? words[3] : "";
    }

    static constexpr int kBoardPort = 8;
    static inline ConfigHome* home_ = nullptr;
    static inline SimulatorProcess* simulator_ = nullptr;
    static inline PackagedProgram* program_ = nullptr;
    static inline std::optional<ScreenWindow> window_;
    std::optional<JournalCursor> journal_;
};

// "Поиск" tries the ports that open in order, COM7 not being one of them, and finds the board
// on COM8: it sets the board's clock and sends the outputs.
TEST_F(PanelsOnWine, SearchPassesAnUnmappedPortAndFindsTheBoardOnCom8) {
    EXPECT_FALSE(HasPolled(simulator_->Process().Output())) << "COM1 leads nowhere";
    Click(kSearch);
    EXPECT_TRUE(journal_->Next("?  identity"));
    EXPECT_TRUE(journal_->Next("T  clock set"));
    EXPECT_TRUE(journal_->Next("PR  registers read"));
    ScreenshotAfterATick("panels-search-com8.png");
}

// A register bit goes to the board with all twelve registers, and the panel reads them back;
// LED1 is sent with LED2's state each time, and the registers are read after it.
TEST_F(PanelsOnWine, RegisterBitAndLed1ReachTheBoard) {
    Click(kPortdBit0);
    EXPECT_TRUE(journal_->Next("PW  PORT 00 0F 01 02  DDR C0 00 00 02  PIN"));
    EXPECT_TRUE(journal_->Next("PR  registers read"));

    Click(kLed1);
    EXPECT_TRUE(journal_->Next("L0  LED1 on"));
    EXPECT_TRUE(journal_->Next("L3  LED2 off"));
    EXPECT_TRUE(journal_->Next("PR  registers read"));
    ScreenshotAfterATick("panels-bit-and-led1.png");

    Click(kLed1);
    EXPECT_TRUE(journal_->Next("L1  LED1 off"));
    EXPECT_TRUE(journal_->Next("L3  LED2 off"));
    EXPECT_TRUE(journal_->Next("PR  registers read"));
}

// Latin text typed and Cyrillic text pasted reach the LCD as the same letters: the board shows
// the bytes as Windows-1251, its journal in UTF-8. Each edit sends the whole memo.
TEST_F(PanelsOnWine, LcdShowsTypedLatinAndPastedCyrillicText) {
    Click(kLcdMemo);
    PressKeys({"ctrl+a"});
    TypeText("Hi there");
    EXPECT_TRUE(journal_->Next("D  LCD \"Hi there\""));
    PressKeys({"Return"});
    PasteText("Привет, мир");
    EXPECT_TRUE(journal_->Next("D  LCD \"Hi there\" / \"Привет, мир\""));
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
        EXPECT_TRUE(journal_->Next("AR  ADC read"));
        EXPECT_TRUE(journal_->Next(choice.board_says));
    }
}

// The arrow keys step the level, each step sent at once; a waveform empties the period field,
// so the board is no longer polled, and "Выключен" writes the period back.
TEST_F(PanelsOnWine, DacLevelByArrowKeysAndAWaveformThatStopsPolling) {
    Choose(kDacMode, {"Home", "Down"});
    EXPECT_TRUE(journal_->Next("V 01  DAC level 0"));
    Click(kDacFirstLevel);
    PressKeys({"Up", "Up", "Up"});
    EXPECT_TRUE(journal_->Next("V 01  DAC level 1"));
    EXPECT_TRUE(journal_->Next("V 01  DAC level 2"));
    EXPECT_TRUE(journal_->Next("V 01  DAC level 3"));
    PressKeys({"Down"});
    EXPECT_TRUE(journal_->Next("V 01  DAC level 2"));

    Choose(kDacMode, {"Home", "Down", "Down"});
    ASSERT_TRUE(journal_->Next("V 02  DAC sawtooth 2..255"));
    // Several periods without a tick: that no tick comes cannot be awaited, only watched for.
    std::this_thread::sleep_for(3 * kPollingPeriod);
    EXPECT_FALSE(HasPolled(journal_->Rest())) << journal_->Rest();
    Screenshot(*window_, "panels-dac-sawtooth.png");

    Choose(kDacMode, {"Home"});
    EXPECT_TRUE(journal_->Next("V 00  DAC off"));
    EXPECT_TRUE(journal_->Next("?  identity"));
    EXPECT_TRUE(journal_->Next("AR  ADC read"));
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
    PressKeys({"ctrl+c"});
    std::string copied;
    WaitUntil([&] {
        copied = ClipboardText();
        return copied.find("is not a valid") != std::string::npos;
    });
    EXPECT_NE(copied.find("'a' is not a valid integer value."), std::string::npos) << copied;
    PressKeys({"Return"});
    EXPECT_TRUE(WaitForWindowGone(kProgramTitle, *box));

    journal_->SkipToEnd();
    EXPECT_TRUE(journal_->Next("AR  ADC read"));
}

// "Выход" says goodbye to the board and saves the port that the search found.
TEST_F(PanelsOnWine, LeavingSavesThePortTheSearchFound) {
    Click(kExit);
    EXPECT_EQ(program_->Wait(kWindowLimit), 0);
    EXPECT_TRUE(journal_->Next("Q  the PC said goodbye"));
    EXPECT_EQ(SavedPort(), "COM8");
}

}  // namespace
}  // namespace kelvo::testing
