// kelvo-demo.exe from the unpacked Windows package under Wine against kelvo-sim on COM1, while
// the Windows session ends (logging off, shutting down, restarting): wineboot --end-session
// asks every window of the session whether it may end, then ends it, as Windows does. And the
// same messages from another program: sent ones as Windows sends them, posted ones, which are
// not the system's. A recording runs on to the end and opens again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "log_reader.h"
#include "simulator_process.h"
#include "wine_desktop.h"
#include "wine_program.h"
#include "wine_session.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kQuit = "Q  the PC said goodbye";
const std::string kAdcRead = "AR  ADC read";
const std::vector<std::string> kPortSaved = {kProgramKeyPrinted, "Port", "REG_SZ", "COM1"};
const std::vector<std::string> kPortNotSaved = {kProgramKeyPrinted, "Port", "REG_EXPAND_SZ",
                                                "COM1"};
// The key above the program's.
const std::string kMakerKey = "HKCU\\Software\\_KV-Tools";

class SessionEndOnWine : public ::testing::Test {
  protected:
    SessionEndOnWine() { WineSession::PointPort(1, home.PortsFolder() / "COM1"); }

    // kelvo-demo.exe against a kelvo-sim of its own, the saved port as text to expand, so that
    // only the program's own save turns it into plain text. The start-up reads the ADC once, a
    // tick of the polling timer again: the window is up and its event loop runs.
    void Start(const std::vector<std::string>& arguments = {}) {
        program.reset();
        simulator.reset();
        // The link of the last board, gone with it, leads nowhere again.
        home.UnlinkPort(1);
        simulator.emplace(KELVO_SIM_PATH, 1);
        SavePortToExpand();
        program.emplace(home.Root(), arguments);
        ASSERT_TRUE(simulator->WaitForOutput(kAdcRead, 2)) << program->Output();
    }

    static void SavePortToExpand() {
        Reg({"add", kProgramKey, "/v", "Port", "/t", "REG_EXPAND_SZ", "/d", "COM1", "/f"});
    }

    static std::vector<std::string> StoredPort() {
        return Words(Reg({"query", kProgramKey, "/v", "Port"}));
    }

    // Ends the session as Windows does; the process is gone afterwards.
    void EndTheSession() {
        const Finished ended = WineSession::Run("wineboot", {"--end-session"});
        EXPECT_EQ(ended.exit_code, 0) << ended.err;
        EXPECT_TRUE(program->Wait()) << "the program is still running";
    }

    // The program's key cannot be made under a volatile one: it starts without a port, and its
    // save fails.
    static void MakeTheSaveFail() {
        Reg({"delete", kMakerKey, "/f"});
        ASSERT_EQ(WineSession::Run(KELVO_VOLATILE_KEY, {"Software\\_KV-Tools"}).exit_code, 0);
    }

    static void LetTheSaveGoThrough() { Reg({"delete", kMakerKey, "/f"}); }

    // The messages given to the program's windows by another program.
    static Finished GiveMessages(const std::vector<std::string>& arguments) {
        return WineSession::Run(KELVO_SESSION_MESSAGE, arguments);
    }

    // Whether the program still polls: two more ticks of its timer, which come after the
    // messages that were in its queue.
    bool Polls() {
        const int reads = Count(simulator->Process().Output(), kAdcRead);
        return simulator->WaitForOutput(kAdcRead, reads + 2);
    }

    // The goodbyes the board heard, once the program is gone: kelvo-cli.exe asks the board for
    // its identity after that, and once the board has read that, it has read all before.
    int GoodbyesAtTheEnd() {
        const int identities = Count(simulator->Process().Output(), "?  identity");
        WineSession::Run((fs::path(KELVO_WINDOWS_PACKAGE) / "kelvo-cli.exe").string(),
                         {"--port", "COM1", "info"});
        EXPECT_TRUE(simulator->WaitForOutput("?  identity", identities + 1));
        return Count(simulator->Process().Output(), kQuit);
    }

    ConfigHome home;
    std::optional<SimulatorProcess> simulator;
    std::optional<PackagedProgram> program;
};

// Each run: the board is told goodbye once, and the port is saved, before the program answers
// Windows; the process is gone at the end.
TEST_F(SessionEndOnWine, EachEndTellsTheBoardOnceAndSavesThePort) {
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Start();
        EndTheSession();
        EXPECT_EQ(GoodbyesAtTheEnd(), 1) << simulator->Process().Output();
        EXPECT_EQ(StoredPort(), kPortSaved);
    }
}

// Windows asks the chart's window too: still one save and one goodbye.
TEST_F(SessionEndOnWine, WithTheChartOpenTheBoardIsToldOnceAndThePortSaved) {
    Start();
    const auto main_window = WaitForWindowTitled(kProgramTitle, true);
    ASSERT_TRUE(main_window) << program->Output();
    // Keys reach a window on a bare X screen once it was clicked.
    ClickAt(*main_window, kAdcGroup.x, kAdcGroup.y);
    PressKeys({"ctrl+g"});
    ASSERT_TRUE(WaitForWindowTitled("^График АЦП$", true, 0)) << program->Output();

    EndTheSession();
    EXPECT_EQ(GoodbyesAtTheEnd(), 1) << simulator->Process().Output();
    EXPECT_EQ(StoredPort(), kPortSaved);
}

// Any program can post the two messages; the program takes no notice of them.
TEST_F(SessionEndOnWine, PostedMessagesChangeNothing) {
    Start();
    const Finished posted = GiveMessages({"post", "query", "end"});
    ASSERT_EQ(posted.exit_code, 0) << posted.err;

    EXPECT_TRUE(Polls()) << "the program is gone\n" << program->Output();
    EXPECT_EQ(Count(simulator->Process().Output(), kQuit), 0);
    EXPECT_EQ(StoredPort(), kPortNotSaved);

    EndTheSession();
    EXPECT_EQ(GoodbyesAtTheEnd(), 1) << simulator->Process().Output();
    EXPECT_EQ(StoredPort(), kPortSaved);
}

// Asked, the program saves the port and agrees; when the end is called off it runs on, the
// board told nothing, and the next end saves again.
TEST_F(SessionEndOnWine, CalledOffTheProgramRunsOnAndTheNextEndSavesAgain) {
    Start();
    const Finished asked = GiveMessages({"send", "query", "called-off"});
    ASSERT_EQ(asked.exit_code, 0) << asked.err;
    EXPECT_EQ(asked.out, "query 1\ncalled-off 0\n");
    EXPECT_EQ(StoredPort(), kPortSaved);

    EXPECT_TRUE(Polls()) << "the program is gone\n" << program->Output();
    EXPECT_EQ(Count(simulator->Process().Output(), kQuit), 0);

    SavePortToExpand();
    EndTheSession();
    EXPECT_EQ(GoodbyesAtTheEnd(), 1) << simulator->Process().Output();
    EXPECT_EQ(StoredPort(), kPortSaved);
}

// Asked while the port cannot be saved, the program says no and shows the error as at closing;
// asked again once it can, it saves and agrees.
TEST_F(SessionEndOnWine, AFailedSaveRefusesAndTheNextQueryTriesAgain) {
    MakeTheSaveFail();
    program.emplace(home.Root());
    ASSERT_TRUE(WaitForWindowTitled(kProgramTitle, true)) << program->Output();

    // The answer goes out first: a box inside it would hold up the program that asked.
    EXPECT_EQ(GiveMessages({"send", "query"}).out, "query 0\n");
    const auto box = WaitForWindowTitled(kProgramTitle, false);
    ASSERT_TRUE(box) << program->Output();
    PressKeysIn(*box, {"Return"});
    ASSERT_TRUE(WaitForWindowGone(kProgramTitle, *box));

    LetTheSaveGoThrough();
    EXPECT_EQ(GiveMessages({"send", "query", "called-off"}).out, "query 1\ncalled-off 0\n");
    EXPECT_EQ(StoredPort(), (std::vector<std::string>{kProgramKeyPrinted, "Port", "REG_SZ"}));
    EXPECT_FALSE(program->Wait(std::chrono::seconds(2))) << "the program ended";
}

// While "Выход" waits in its error box after a failed save, the session does not end: the
// program says no, and the window stays with its box.
TEST_F(SessionEndOnWine, AWindowClosingInItsErrorBoxHoldsTheEndUp) {
    MakeTheSaveFail();
    program.emplace(home.Root());
    const auto main_window = WaitForWindowTitled(kProgramTitle, true);
    ASSERT_TRUE(main_window) << program->Output();
    ClickAt(*main_window, kExit.x, kExit.y);
    const auto box = WaitForWindowTitled(kProgramTitle, false);
    ASSERT_TRUE(box) << program->Output();

    WineSession::Run("wineboot", {"--end-session"});

    EXPECT_FALSE(program->Wait(std::chrono::seconds(2))) << "the session ended the program";
    EXPECT_EQ(WindowsTitled(kProgramTitle).size(), 2u);
    // The close given up, "Выход" closes the window once the port can be saved.
    PressKeysIn(*box, {"Return"});
    ASSERT_TRUE(WaitForWindowGone(kProgramTitle, *box));
    LetTheSaveGoThrough();
    ClickAt(*main_window, kExit.x, kExit.y);
    EXPECT_TRUE(program->Wait()) << "the program is still running";
}

// A recording started with "--record" ends with the session whole: a row for every reading
// that the board gave before its goodbye, after the start-up's, which comes before the
// recording; the last row ended. Opened again, the file is a chart of its whole length, with
// no message.
TEST_F(SessionEndOnWine, ARecordingEndsWholeBeforeTheGoodbyeAndOpensAgain) {
    const fs::path folder = home.Root() / "recordings";
    fs::create_directories(folder);
    const fs::path file = folder / "run.csv";
    Start({"--record", WindowsPath(file)});
    ASSERT_TRUE(simulator->WaitForOutput(kAdcRead, 4)) << program->Output();

    EndTheSession();
    EXPECT_EQ(GoodbyesAtTheEnd(), 1) << simulator->Process().Output();
    const std::string journal = simulator->Process().Output();
    const int reads_before_goodbye = Count(journal.substr(0, journal.find(kQuit)), kAdcRead);
    EXPECT_EQ(Count(journal, kAdcRead), reads_before_goodbye) << journal;

    const std::string text = ReadFile(file);
    ASSERT_GE(text.size(), 2u) << program->Output();
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    LogReader reader;
    std::vector<LogReading> readings;
    EXPECT_TRUE(reader.Feed(text, readings) && reader.Finish())
        << "line " << reader.Problem().line << "\n"
        << text;
    EXPECT_GE(readings.size(), 3u) << "three poll ticks at least";
    EXPECT_EQ(static_cast<int>(readings.size()), reads_before_goodbye - 1) << journal << text;

    Start({"--lang", "en", WindowsPath(file)});
    const auto chart = WaitForWindowTitled("^ADC chart .* run\\.csv$", true);
    ASSERT_TRUE(chart) << program->Output();
    EXPECT_THAT(TextOnScreen(*chart, "Whole recording"), ::testing::HasSubstr("Whole recording"));
    EXPECT_FALSE(WaitForWindowTitled(kProgramTitle, false, 500, std::chrono::seconds(2)))
        << "a message came up";
    EndTheSession();
}

}  // namespace
}  // namespace kelvo::testing
