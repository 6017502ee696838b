// The main window's side of the end of a Windows session, under the offscreen platform against
// a scripted board: the close's steps one at a time, as the session end runs them.

#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "main_window.h"
#include "qstring_printer.h"
#include "serial_journal.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

using testing::AnsweringBoard;
using testing::SerialJournal;
using testing::ToBytes;

class SessionEndWindowTest : public ::testing::Test {
  protected:
    SessionEndWindowTest() {
        home.LinkPort(3, board.DevicePath());
        testing::WriteSettings(home, "[General]\nPort=COM3\n");
        window = std::make_unique<TfrmMain>();
        window->Timer->stop();  // a tick would add openings of its own
        window->show();
        QObject::connect(window.get(), &TfrmMain::Closed, [this] { closed = true; });
        journal.Clear();
        // Only a save made from now on can bring the file back.
        testing::WriteSettings(home, std::nullopt);
    }

    // A folder where the settings file belongs: the write cannot go through, not even as root.
    void MakeTheSaveFail() { std::filesystem::create_directory(testing::SettingsFile(home)); }

    testing::ProgramHome home;
    SerialJournal journal;
    testing::MessageBoxWatcher boxes;
    AnsweringBoard board;
    bool closed = false;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(SessionEndWindowTest, AskedItOnlySavesAndAtTheEndItSendsTheQuitAndCloses) {
    EXPECT_TRUE(window->SaveForSessionEnd());
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nPort=COM3\n");
    EXPECT_TRUE(journal.Openings().empty()) << "the board hears nothing before the end";
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(closed);

    testing::WriteSettings(home, std::nullopt);
    window->SendQuit();
    window->FinishForSessionEnd();

    const auto openings = journal.Openings();
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].name, "COM3");
    EXPECT_EQ(openings[0].written, ToBytes("Q"));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(testing::ReadSettings(home), std::nullopt) << "the close did not save again";
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The save runs no event loop, so no message of the session comes before its outcome is told
// (session_end.h): an event queued before it runs only after it.
TEST_F(SessionEndWindowTest, AFailedSaveIsShownAsAtClosingAndTheBoardHearsNothing) {
    MakeTheSaveFail();
    bool queued_event_ran = false;
    QTimer::singleShot(0, [&] { queued_event_ran = true; });

    EXPECT_FALSE(window->SaveForSessionEnd());
    EXPECT_FALSE(queued_event_ran) << "an event loop ran inside the save";
    EXPECT_TRUE(boxes.Texts().isEmpty()) << "the answer goes out before the box opens";

    ASSERT_TRUE(testing::WaitFor([&] { return !boxes.Texts().isEmpty(); }));
    EXPECT_EQ(boxes.Texts(), QStringList{"Failed to set data for 'Port'"});
    EXPECT_TRUE(journal.Openings().empty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(closed);
}

// What the end of a session asks while the close's error box is open.
TEST_F(SessionEndWindowTest, ClosingHoldsWhileTheCloseRuns) {
    MakeTheSaveFail();
    std::optional<bool> closing_in_box;
    boxes.CloseWhen([&] {
        closing_in_box = window->Closing();
        return true;
    });

    EXPECT_FALSE(window->Closing());
    EXPECT_FALSE(window->close());

    EXPECT_EQ(closing_in_box, true);
    EXPECT_FALSE(window->Closing());
    EXPECT_EQ(boxes.Texts(), QStringList{"Failed to set data for 'Port'"});
}

}  // namespace
}  // namespace kelvo
