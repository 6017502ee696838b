// The real main window against the simulated board, kelvo-sim, linked as a port of a
// throw-away config home: finding the board, and its loss and return while the window polls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "main_window.h"
#include "qstring_printer.h"
#include "simulator_process.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

const QString kSimulatedBoard = QStringLiteral("KV-M simulated board 1.0\nXTAL: 16.000 MHz");
const QString kNoBoard = QStringLiteral("Плата не подключена\n");
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

class SimulatedBoardWindowTest : public ::testing::Test {
  protected:
    bool ShowsBoard() const {
        return window->memoConnection->toPlainText() == kSimulatedBoard &&
               window->StatusColour() == kBlue;
    }

    testing::ProgramHome home;
    testing::MessageBoxWatcher boxes;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(SimulatedBoardWindowTest, StartUpFindsTheBoardOnTheSavedPortAndSetsItsClock) {
    testing::SimulatorProcess sim(KELVO_SIM_PATH, 1);
    testing::WriteSettings(home, "[General]\nPort=COM1\n");
    window = std::make_unique<TfrmMain>();
    EXPECT_TRUE(ShowsBoard());
    EXPECT_EQ(window->cmbCOMPorts->currentText(), "COM1");
    EXPECT_TRUE(sim.WaitForOutput("clock set to"));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(SimulatedBoardWindowTest, SearchFindsTheBoardWithoutASavedPort) {
    testing::SimulatorProcess sim(KELVO_SIM_PATH, 6);
    window = std::make_unique<TfrmMain>();
    EXPECT_EQ(window->memoConnection->toPlainText(), "");
    window->btnSearch->click();
    EXPECT_EQ(window->PortName, "COM6");
    EXPECT_TRUE(ShowsBoard());
}

// The board goes away after a few commands and comes back half a second later, on a new
// terminal behind the same port name.
TEST_F(SimulatedBoardWindowTest, PollingNoticesTheBoardGoneAndBack) {
    testing::SimulatorProcess sim(KELVO_SIM_PATH, 2,
                                  {"--vanish-after", "8", "--return-after", "0.5"});
    testing::WriteSettings(home, "[General]\nPort=COM2\n");
    window = std::make_unique<TfrmMain>();
    window->EditPeriod->setText("100");

    ASSERT_TRUE(testing::WaitFor([&] {
        return window->memoConnection->toPlainText() == kNoBoard && window->StatusColour() == kRed;
    }));
    EXPECT_FALSE(window->Connected);
    ASSERT_TRUE(testing::WaitFor([&] { return ShowsBoard(); }));
    EXPECT_TRUE(window->Connected);
    EXPECT_TRUE(sim.WaitForOutput("clock set to", 2)) << "the returning board's clock was set";
    EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace kelvo
