// The real main window under the offscreen platform, with a throw-away config home, against
// scripted boards on real ptys: start-up, the saved port, closing, port selection and polling.

#include "main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board.h"
#include "com_port.h"
#include "error_display.h"
#include "qstring_printer.h"
#include "serial_journal.h"
#include "table_rows.h"
#include "wait_limit.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;

using testing::AnsweringBoard;
using testing::Bytes;
using testing::MessageBoxWatcher;
using testing::SerialJournal;
using testing::ToBytes;
using Opening = SerialJournal::Opening;

const QString kNoBoard = QStringLiteral("Плата не подключена");

QColor InitialTextColour() {
    return QApplication::palette().color(QPalette::Text);
}

QString ConnectedText(const AnsweringBoard& board) {
    return QString::fromStdString(board.Identity() + "\nXTAL: " + board.Crystal());
}

std::vector<std::string> OpenedNames(const std::vector<Opening>& openings) {
    std::vector<std::string> names;
    for (const Opening& opening : openings) {
        if (opening.opened) names.push_back(opening.name);
    }
    return names;
}

Bytes Written(const Opening& opening) {
    return opening.written;
}

// Whether four clock bytes carry the PC's time of day now, in seconds since midnight, most
// significant byte first (always 0), give or take a few seconds.
bool IsTimeOfDayNow(const Bytes& clock) {
    if (clock.size() != 4 || clock[0] != 0) return false;
    const int sent = (clock[1] << 16) | (clock[2] << 8) | clock[3];
    const int now = QTime::currentTime().msecsSinceStartOfDay() / 1000;
    const int apart = std::abs(now - sent);
    return std::min(apart, 24 * 3600 - apart) <= 5;
}

// The bytes of a connection update: presence, identity, crystal, then the clock set to now.
void ExpectConnectionUpdate(const Opening& opening, const std::string& port) {
    EXPECT_EQ(opening.name, port);
    EXPECT_TRUE(opening.opened);
    ASSERT_EQ(opening.written.size(), 8u);
    EXPECT_EQ(Bytes(opening.written.begin(), opening.written.begin() + 4), ToBytes("??XT"));
    EXPECT_TRUE(IsTimeOfDayNow(Bytes(opening.written.begin() + 4, opening.written.end())));
}

// What the program sent in one opening, readable in a failure message: "COM3: ??XT<now>".
// Bytes outside printable ASCII are written \xNN; the clock bytes after "??XT" read <now> when
// they carry the time of day. On a port that did not open the bytes went nowhere:
// "COM3 did not open: ?"; an empty port name reads "<none>".
std::string OnTheLine(const Opening& opening) {
    std::string line = opening.name.empty() ? "<none>" : opening.name;
    if (!opening.opened) line += " did not open";
    if (opening.written.empty()) return line;
    line += ": ";
    Bytes bytes = opening.written;
    const bool clock = bytes.size() == 8 &&
                       Bytes(bytes.begin(), bytes.begin() + 4) == ToBytes("??XT") &&
                       IsTimeOfDayNow(Bytes(bytes.begin() + 4, bytes.end()));
    if (clock) bytes.resize(4);
    for (const std::uint8_t byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F) {
            line += static_cast<char>(byte);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            line += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        }
    }
    return clock ? line + "<now>" : line;
}

std::vector<std::string> OnTheLine(const std::vector<Opening>& openings) {
    std::vector<std::string> lines;
    for (const Opening& opening : openings) lines.push_back(OnTheLine(opening));
    return lines;
}

// Each command, as OnTheLine writes it, sent through the given opening ("COM3", or
// "<none> did not open").
std::vector<std::string> Sent(const std::string& opening, std::vector<std::string> commands) {
    for (std::string& command : commands) command = opening + ": " + command;
    return commands;
}

std::vector<std::string> operator+(std::vector<std::string> first,
                                   const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The outputs as the window starts: both LEDs off, the LCD example text, the DAC off; then the
// registers are read.
const std::vector<std::string> kOutputs{"L1L3", "DKelvo board\\x0ALCD example\\x0A", "V\\x00V\\x00",
                                        "PR"};

// A connection update and every output sent again, on COM3.
const std::vector<std::string> kConnectionUpdateAndOutputs =
    Sent("COM3", {"??XT<now>"}) + Sent("COM3", kOutputs);

// Listing the ports when none of them opens.
std::vector<std::string> NoPortListed() {
    std::vector<std::string> lines;
    for (int n = 1; n <= 8; ++n) lines.push_back("COM" + std::to_string(n) + " did not open");
    return lines;
}

// One window per test, built when the test has set up its home, settings and boards.
class MainWindowTest : public ::testing::Test {
  protected:
    void Start() { window = std::make_unique<TfrmMain>(); }

    void Link(int number, const AnsweringBoard& board) {
        home.LinkPort(number, board.DevicePath());
    }

    std::vector<Opening> Openings() const { return journal.Openings(); }

    testing::ProgramHome home;
    SerialJournal journal;
    MessageBoxWatcher boxes;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(MainWindowTest, SetsTheGlobalReferenceBeforeStartUpAndClearsItAtTheEnd) {
    Start();
    EXPECT_EQ(frmMain, window.get());
    window.reset();
    EXPECT_EQ(frmMain, nullptr);
}

TEST_F(MainWindowTest, FirstStartCreatesTheSettingsAndShowsNothingUntilTheFirstTick) {
    Start();
    // No port opens, so every command of the start-up goes nowhere; the connection update,
    // with no port chosen, does not even try one.
    EXPECT_EQ(OnTheLine(Openings()), NoPortListed() +
                                         Sent("<none> did not open", {"AR", "AF\\x01", "PR"}) +
                                         Sent("<none> did not open", kOutputs));
    EXPECT_EQ(testing::ReadSettings(home), "");
    EXPECT_EQ(window->PortName, "");
    EXPECT_EQ(window->cmbCOMPorts->count(), 0);
    EXPECT_EQ(window->memoConnection->toPlainText(), "");
    EXPECT_EQ(window->StatusColour(), InitialTextColour());
    EXPECT_TRUE(window->Timer->isActive());
    EXPECT_EQ(window->Timer->interval(), 1000);

    ASSERT_TRUE(testing::WaitFor([&] { return !window->memoConnection->toPlainText().isEmpty(); }));
    EXPECT_EQ(window->memoConnection->toPlainText(), kNoBoard + "\n");
    EXPECT_EQ(window->StatusColour(), QColor(255, 0, 0));
    EXPECT_FALSE(window->Connected);

    journal.Clear();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(OnTheLine(Openings()), std::vector<std::string>{"<none> did not open: Q"})
        << "the quit command goes nowhere";
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nPort=\n");
    EXPECT_TRUE(boxes.Boxes().empty());
}

struct SavedPortRow {
    const char* name;
    std::optional<std::string> settings;
    bool board_on_com3;
    QString port_name;
    QString selected;
    bool connected;
};

class SavedPortTest : public MainWindowTest, public ::testing::WithParamInterface<SavedPortRow> {};

// The list shows the ports that open; the saved name is kept as it was, whatever the list.
TEST_P(SavedPortTest, SelectsTheSavedPortAndSavesItAgain) {
    const SavedPortRow& row = GetParam();
    AnsweringBoard elsewhere("KV elsewhere");
    AnsweringBoard board;
    Link(1, elsewhere);
    if (row.board_on_com3) Link(3, board);
    testing::WriteSettings(home, row.settings);
    Start();

    EXPECT_EQ(window->PortName, row.port_name);
    EXPECT_EQ(window->cmbCOMPorts->currentText(), row.selected);
    EXPECT_EQ(window->cmbCOMPorts->count(), row.board_on_com3 ? 2 : 1);
    EXPECT_EQ(window->Connected, row.connected);
    if (row.connected) {
        EXPECT_EQ(window->memoConnection->toPlainText(), ConnectedText(board));
        EXPECT_EQ(window->StatusColour(), QColor(0, 0, 255));
    } else {
        EXPECT_EQ(window->memoConnection->toPlainText(), "\n" + kNoBoard + "\n");
        EXPECT_EQ(window->StatusColour(), QColor(255, 0, 0));
    }
    EXPECT_TRUE(window->close());
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nPort=" + row.port_name.toStdString() + "\n");
    EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SavedPortTest,
    ::testing::Values(SavedPortRow{"saved_port_that_does_not_open", "[General]\nPort=COM3\n", false,
                                   "COM3", "", false},
                      SavedPortRow{"saved_lower_case_port_that_opens", "[General]\nPort=com3\n",
                                   true, "com3", "COM3", true},
                      SavedPortRow{"saved_port_outside_the_list", "[General]\nPort=COM12\n", true,
                                   "COM12", "", false}),
    RowName<SavedPortRow>);

TEST_F(MainWindowTest, ASavedValueThatIsNotTextIsShownAndTheRestOfStartUpSkipped) {
    AnsweringBoard board;
    Link(3, board);
    testing::WriteSettings(home, "[General]\nPort=@ByteArray(COM3)\n");
    Start();

    EXPECT_EQ(boxes.Texts(), QStringList{"Invalid data type for 'Port'"});
    EXPECT_TRUE(Openings().empty()) << "a start-up step ran after the error";
    EXPECT_EQ(window->PortName, "");
    EXPECT_EQ(window->cmbCOMPorts->count(), 0);
    EXPECT_EQ(window->memoConnection->toPlainText(), "");

    // The program runs on: the search finds the board.
    window->btnSearch->click();
    EXPECT_EQ(window->PortName, "COM3");
    EXPECT_EQ(window->memoConnection->toPlainText(), ConnectedText(board));
}

// Every step of the start-up opens and closes the port on its own, in a fixed order, before
// the window is shown.
TEST_F(MainWindowTest, StartUpTalksToTheBoardInItsOrderBeforeTheWindowIsShown) {
    AnsweringBoard board;
    Link(3, board);
    testing::WriteSettings(home, "[General]\nPort=COM3\n");
    Start();
    EXPECT_FALSE(window->isVisible());

    const std::vector<Opening> openings = Openings();
    ASSERT_EQ(openings.size(), 16u);
    for (int n = 1; n <= 8; ++n) {
        const Opening& listed = openings[n - 1];
        EXPECT_EQ(listed.name, "COM" + std::to_string(n));
        EXPECT_EQ(listed.opened, n == 3);
        EXPECT_TRUE(listed.written.empty()) << "listing the ports sends nothing";
    }
    // The reference (refresh first, then the selection), the registers, the connection update,
    // then every output and the registers again.
    EXPECT_EQ(Written(openings[8]), ToBytes("AR"));
    EXPECT_EQ(Written(openings[9]), (Bytes{'A', 'F', 1}));
    EXPECT_EQ(Written(openings[10]), ToBytes("PR"));
    ExpectConnectionUpdate(openings[11], "COM3");
    EXPECT_EQ(Written(openings[12]), ToBytes("L1L3"));
    EXPECT_EQ(Written(openings[13]), ToBytes("DKelvo board\nLCD example\n"));
    EXPECT_EQ(Written(openings[14]), (Bytes{'V', 0, 'V', 0}));
    EXPECT_EQ(Written(openings[15]), ToBytes("PR"));
    for (int n = 8; n < 16; ++n) EXPECT_EQ(openings[n].name, "COM3");
    for (const Opening& opening : openings) EXPECT_TRUE(opening.closed || !opening.opened);
}

TEST_F(MainWindowTest, SearchTakesTheFirstPortWhereABoardAnswers) {
    AnsweringBoard second("KV board on COM2");
    AnsweringBoard fifth("KV board on COM5");
    Link(2, second);
    Link(5, fifth);
    testing::WriteSettings(home, "[General]\nPort=COM5\n");
    Start();
    EXPECT_EQ(window->memoConnection->toPlainText(), ConnectedText(fifth));
    journal.Clear();

    window->btnSearch->click();

    EXPECT_EQ(window->PortName, "COM2");
    EXPECT_EQ(window->cmbCOMPorts->currentText(), "COM2");
    EXPECT_EQ(window->memoConnection->toPlainText(), ConnectedText(second));
    const std::vector<Opening> openings = Openings();
    ASSERT_EQ(openings.size(), 14u);
    EXPECT_EQ(OpenedNames({openings.begin(), openings.begin() + 8}),
              (std::vector<std::string>{"COM2", "COM5"}));
    EXPECT_EQ(openings[8].name, "COM2");
    EXPECT_EQ(Written(openings[8]), ToBytes("?")) << "the probe";
    ExpectConnectionUpdate(openings[9], "COM2");
    // Then every output goes to the board found, and its registers are read.
    EXPECT_EQ(Written(openings[10]), ToBytes("L1L3"));
    EXPECT_EQ(Written(openings[13]), ToBytes("PR"));
    for (int n = 10; n < 14; ++n) EXPECT_EQ(openings[n].name, "COM2");
}

TEST_F(MainWindowTest, SearchWithoutBoardsKeepsThePortAndTheStatus) {
    testing::WriteSettings(home, "[General]\nPort=COM3\n");
    Start();
    const QString before = window->memoConnection->toPlainText();
    window->btnSearch->click();
    EXPECT_EQ(window->PortName, "COM3");
    EXPECT_EQ(window->cmbCOMPorts->currentIndex(), -1);
    EXPECT_EQ(window->memoConnection->toPlainText(), before);
}

// With no port chosen and none that opens, the search probes nothing, the status stays empty
// and the outputs go nowhere.
TEST_F(MainWindowTest, SearchWithoutPortsOnFirstStartSendsNothing) {
    Start();
    journal.Clear();
    window->btnSearch->click();
    EXPECT_EQ(OnTheLine(Openings()), NoPortListed() + Sent("<none> did not open", kOutputs));
    EXPECT_EQ(window->PortName, "");
    EXPECT_EQ(window->memoConnection->toPlainText(), "");
}

TEST_F(MainWindowTest, PickingAPortShowsItsBoardAndSetsItsClock) {
    AnsweringBoard board;
    Link(4, board);
    Start();
    window->show();
    journal.Clear();

    window->cmbCOMPorts->setFocus();
    QTest::keyClick(window->cmbCOMPorts, Qt::Key_Down);

    EXPECT_EQ(window->PortName, "COM4");
    EXPECT_TRUE(window->Connected);
    EXPECT_EQ(window->memoConnection->toPlainText(), ConnectedText(board));
    EXPECT_EQ(window->StatusColour(), QColor(0, 0, 255));
    const std::vector<Opening> openings = Openings();
    ASSERT_EQ(openings.size(), 1u);
    ExpectConnectionUpdate(openings[0], "COM4");
}

// The stand-in board takes the clock whole: seconds whose bytes read "?" and "X" draw no
// identity or crystal that the next read (the registers, say) would take for its own reply.
TEST(AnsweringBoardTest, TakesTheClockWholeWhateverItsBytesRead) {
    AnsweringBoard board;
    ComPort port;
    ASSERT_TRUE(OpenComPort(port, board.DevicePath()));
    EXPECT_TRUE(BoardSetTimeOfDay(port, 0x003F583F));
    bool timed_out = false;
    ReadByte(port, timed_out);
    CloseComPort(port);
    EXPECT_TRUE(timed_out) << "the board answered a clock byte";
}

// The tick, run by hand so that each one can be looked at.
class PollingTest : public MainWindowTest {
  protected:
    void SetUp() override {
        Link(3, board);
        testing::WriteSettings(home, "[General]\nPort=COM3\n");
        Start();
        window->Timer->stop();
        journal.Clear();
    }

    void Tick() { window->TimerTimer(window->Timer); }

    AnsweringBoard board;
};

TEST_F(PollingTest, NoticesABoardUnpluggedAndItsReturn) {
    ASSERT_EQ(window->memoConnection->toPlainText(), ConnectedText(board));

    home.UnlinkPort(3);
    Tick();
    EXPECT_FALSE(window->Connected);
    EXPECT_EQ(window->memoConnection->toPlainText(), kNoBoard + "\n");
    EXPECT_EQ(window->StatusColour(), QColor(255, 0, 0));
    Tick();
    EXPECT_EQ(window->memoConnection->toPlainText(), kNoBoard + "\n");

    journal.Clear();
    home.LinkPort(3, board.DevicePath());
    Tick();
    EXPECT_TRUE(window->Connected);
    EXPECT_EQ(window->memoConnection->toPlainText(), ConnectedText(board));
    EXPECT_EQ(window->StatusColour(), QColor(0, 0, 255));
    std::vector<Opening> openings = Openings();
    ASSERT_GE(openings.size(), 2u);
    EXPECT_EQ(Written(openings[0]), ToBytes("?")) << "the tick's presence check";
    ExpectConnectionUpdate(openings[1], "COM3");

    // Known again: the next tick only refreshes the panels, without setting the clock.
    journal.Clear();
    Tick();
    openings = Openings();
    ASSERT_GE(openings.size(), 1u);
    EXPECT_EQ(Written(openings[0]), ToBytes("?"));
    for (const Opening& opening : openings) {
        EXPECT_EQ(std::count(opening.written.begin(), opening.written.end(), 'T'), 0);
    }
    EXPECT_EQ(window->memoConnection->toPlainText(), ConnectedText(board));
}

TEST_F(PollingTest, ABoardAnsweringAtTheFirstTickWithoutStatusCountsAsKnown) {
    window->memoConnection->clear();
    window->memoConnection->setPalette(QApplication::palette());
    Tick();
    EXPECT_TRUE(window->Connected);
    EXPECT_EQ(window->memoConnection->toPlainText(), "");
}

TEST_F(PollingTest, RefreshUpdatesTheConnectionAndEnterInThePeriodFieldClicksIt) {
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testing::kWaitLimitMs));
    EXPECT_EQ(QApplication::focusWidget(), window->cmbCOMPorts) << "the first in tab order";
    window->EditPeriod->setFocus();
    QTest::keyClick(window->EditPeriod, Qt::Key_Return);
    EXPECT_EQ(OnTheLine(Openings()), kConnectionUpdateAndOutputs);
}

// What the status memo shows before a tick: nothing yet, the board, or no board, with the
// message on line 2 (the connection update's) or on line 1 (a tick's).
enum class Status { Initial, Board, NoBoardOnLineTwo, NoBoardOnLineOne };

// Where the tick finds the board: answering, gone with its port, or silent on an open port.
enum class BoardAtTick { Answers, Gone, Silent };

struct TickRow {
    const char* name;
    Status before;
    BoardAtTick board;
    std::vector<std::string> on_the_line;
    Status after;
};

// A board on COM3 that also answers the ADC and register reads, so that ticks never wait.
class BoardOnCom3Test : public MainWindowTest {
  protected:
    void SetUp() override {
        board.Peer().AnswerAlways(ToBytes("AR"), Bytes(16, 0));
        board.Peer().AnswerAlways(ToBytes("PR"), Bytes(12, 0));
        Link(3, board);
        testing::WriteSettings(home, "[General]\nPort=COM3\n");
        Start();
        window->Timer->stop();
    }

    void Tick() { window->TimerTimer(window->Timer); }

    void Show(Status status) {
        if (status == Status::Initial) {
            window->memoConnection->clear();
            window->memoConnection->setPalette(QApplication::palette());
            return;
        }
        if (status == Status::Board) return;
        home.UnlinkPort(3);
        if (status == Status::NoBoardOnLineTwo) window->UpdateConnectionStatus();
        if (status == Status::NoBoardOnLineOne) Tick();
        Link(3, board);
    }

    void Expect(Status status) {
        switch (status) {
            case Status::Initial:
                EXPECT_EQ(window->memoConnection->toPlainText(), "");
                EXPECT_EQ(window->StatusColour(), InitialTextColour());
                break;
            case Status::Board:
                EXPECT_EQ(window->memoConnection->toPlainText(), ConnectedText(board));
                EXPECT_EQ(window->StatusColour(), QColor(0, 0, 255));
                break;
            case Status::NoBoardOnLineTwo:
                EXPECT_EQ(window->memoConnection->toPlainText(), "\n" + kNoBoard + "\n");
                EXPECT_EQ(window->StatusColour(), QColor(255, 0, 0));
                break;
            case Status::NoBoardOnLineOne:
                EXPECT_EQ(window->memoConnection->toPlainText(), kNoBoard + "\n");
                EXPECT_EQ(window->StatusColour(), QColor(255, 0, 0));
                break;
        }
    }

    AnsweringBoard board;
    testing::ScriptedPeer silent;
};

class TickTest : public BoardOnCom3Test, public ::testing::WithParamInterface<TickRow> {};

// The status colour decides: red and answering is a board come back, which gets the whole
// connection update and every output; any other colour only has its panels refreshed.
TEST_P(TickTest, DoesWhatTheStatusColourAndTheBoardCallFor) {
    const TickRow& row = GetParam();
    Show(row.before);
    if (row.board == BoardAtTick::Gone) home.UnlinkPort(3);
    if (row.board == BoardAtTick::Silent) home.LinkPort(3, silent.DevicePath());
    journal.Clear();

    Tick();

    EXPECT_EQ(OnTheLine(Openings()), row.on_the_line);
    EXPECT_EQ(window->Connected, row.board == BoardAtTick::Answers);
    Expect(row.after);
    EXPECT_TRUE(boxes.Boxes().empty());
}

const std::vector<std::string> kComeBack = Sent("COM3", {"?"}) + kConnectionUpdateAndOutputs;
const std::vector<std::string> kPanelsRefreshed = Sent("COM3", {"?", "AR", "PR"});
const std::vector<std::string> kPortGone = Sent("COM3 did not open", {"?"});
const std::vector<std::string> kNoAnswer = Sent("COM3", {"?"});

INSTANTIATE_TEST_SUITE_P(
    StatusColours, TickTest,
    ::testing::Values(TickRow{"initial_colour_board_answers", Status::Initial, BoardAtTick::Answers,
                              kPanelsRefreshed, Status::Initial},
                      TickRow{"blue_board_answers", Status::Board, BoardAtTick::Answers,
                              kPanelsRefreshed, Status::Board},
                      TickRow{"red_on_line_two_board_answers", Status::NoBoardOnLineTwo,
                              BoardAtTick::Answers, kComeBack, Status::Board},
                      TickRow{"red_on_line_one_board_answers", Status::NoBoardOnLineOne,
                              BoardAtTick::Answers, kComeBack, Status::Board},
                      TickRow{"initial_colour_port_gone", Status::Initial, BoardAtTick::Gone,
                              kPortGone, Status::NoBoardOnLineOne},
                      TickRow{"blue_port_gone", Status::Board, BoardAtTick::Gone, kPortGone,
                              Status::NoBoardOnLineOne},
                      TickRow{"red_on_line_two_port_gone", Status::NoBoardOnLineTwo,
                              BoardAtTick::Gone, kPortGone, Status::NoBoardOnLineOne},
                      TickRow{"red_on_line_one_port_gone", Status::NoBoardOnLineOne,
                              BoardAtTick::Gone, kPortGone, Status::NoBoardOnLineOne},
                      TickRow{"blue_board_silent", Status::Board, BoardAtTick::Silent, kNoAnswer,
                              Status::NoBoardOnLineOne}),
    RowName<TickRow>);

struct DrawnRow {
    const char* name;
    Status status;
    QColor colour;
    bool line_one;
    bool line_two;
};

class DrawnStatusTest : public BoardOnCom3Test, public ::testing::WithParamInterface<DrawnRow> {};

// On screen, every pixel of the status text is the status colour blended with the memo's
// background, and the text stands on the lines its state puts it on.
TEST_P(DrawnStatusTest, ShowsTheTextInItsColourOnItsLines) {
    const DrawnRow& row = GetParam();
    Show(row.status);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testing::kWaitLimitMs));

    const QImage text =
        window->memoConnection->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor background = window->memoConnection->palette().color(QPalette::Base);
    ASSERT_EQ(background, QColor(Qt::white));
    int ink_on_line_one = 0;
    int ink_on_line_two = 0;
    int off_colour = 0;
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            const QColor pixel = text.pixelColor(x, y);
            if (pixel == background) continue;
            (y < text.height() / 2 ? ink_on_line_one : ink_on_line_two) += 1;
            // Between white and the colour, each channel of the colour that is 255 stays 255
            // and the other two move together.
            const bool blend = row.colour == QColor(255, 0, 0)
                                   ? pixel.red() == 255 && pixel.green() == pixel.blue()
                                   : pixel.blue() == 255 && pixel.red() == pixel.green();
            if (!blend) ++off_colour;
        }
    }
    EXPECT_EQ(off_colour, 0);
    EXPECT_EQ(ink_on_line_one > 0, row.line_one);
    EXPECT_EQ(ink_on_line_two > 0, row.line_two);
}

INSTANTIATE_TEST_SUITE_P(
    States, DrawnStatusTest,
    ::testing::Values(DrawnRow{"board_in_blue", Status::Board, QColor(0, 0, 255), true, true},
                      DrawnRow{"no_board_on_line_two_in_red", Status::NoBoardOnLineTwo,
                               QColor(255, 0, 0), false, true},
                      DrawnRow{"no_board_on_line_one_in_red", Status::NoBoardOnLineOne,
                               QColor(255, 0, 0), true, false}),
    RowName<DrawnRow>);

// Every tick fails while the reference field cannot be converted; the user leaves each box
// open until three more ticks have asked for the board, and the ticks go on meanwhile.
TEST_F(BoardOnCom3Test, FailingTicksNeverOpenASecondErrorBox) {
    window->cmbVREF->setCurrentIndex(0);  // "AREF": the typed reference is converted each time
    {
        const QSignalBlocker quiet(window->EditVREF);
        window->EditVREF->setText("x");
    }
    const auto presences = [&] {
        const std::vector<std::string> lines = OnTheLine(Openings());
        return std::count(lines.begin(), lines.end(), "COM3: ?");
    };
    boxes.CloseWhen([&] { return presences() >= 3 * std::ssize(boxes.Boxes()); });
    journal.Clear();
    window->EditPeriod->setText("100");

    ASSERT_TRUE(testing::WaitFor([&] { return boxes.Boxes().size() >= 2; }));
    window->Timer->stop();
    ASSERT_TRUE(testing::WaitFor([] { return !ErrorBoxOpen(); }));
    EXPECT_EQ(boxes.MostOpenAtOnce(), 1);
    for (const QString& text : boxes.Texts()) {
        EXPECT_EQ(text, "'x' is not a valid floating point value.");
    }
    EXPECT_GT(presences(), 4) << "the ticks stopped while a box was open";
}

TEST_F(MainWindowTest, TheTimerTicksOnItsOwnAndKeepsTickingWhileAnErrorBoxIsOpen) {
    Start();
    window->EditPeriod->setText("100");
    ASSERT_EQ(window->Timer->interval(), 100);
    // The user leaves the box of a bad period open until a tick meanwhile found no board.
    bool red_while_open = false;
    boxes.CloseWhen([&] { return red_while_open; });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        red_while_open =
            red_while_open || (ErrorBoxOpen() && window->StatusColour() == QColor(255, 0, 0));
    });
    watch.start(5);
    window->EditPeriod->setText("1a");
    EXPECT_TRUE(red_while_open);
    EXPECT_EQ(window->memoConnection->toPlainText(), kNoBoard + "\n");
    EXPECT_EQ(boxes.Texts(), QStringList{"'1a' is not a valid integer value."});
    EXPECT_EQ(window->Timer->interval(), 100);
}

struct PeriodRow {
    const char* name;
    QString before;
    QString text;
    bool enabled;
    int interval;
    QString error;
};

class PeriodTest : public MainWindowTest, public ::testing::WithParamInterface<PeriodRow> {};

TEST_P(PeriodTest, SetsTheTimerOrLeavesItAsItWas) {
    const PeriodRow& row = GetParam();
    Start();
    window->EditPeriod->setText(row.before);
    window->EditPeriod->setText(row.text);
    EXPECT_EQ(window->Timer->isActive(), row.enabled);
    EXPECT_EQ(window->Timer->interval(), row.interval);
    EXPECT_EQ(boxes.Texts(), row.error.isEmpty() ? QStringList() : QStringList{row.error});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PeriodTest,
    ::testing::Values(PeriodRow{"default", "500", "1000", true, 1000, ""},
                      PeriodRow{"below_the_minimum", "1000", "99", true, 100, ""},
                      PeriodRow{"zero", "1000", "0", true, 100, ""},
                      PeriodRow{"negative", "1000", "-5", true, 100, ""},
                      PeriodRow{"empty_stops_polling", "1000", "", false, 100, ""},
                      PeriodRow{"empty_then_number_starts_again", "", "300", true, 300, ""},
                      PeriodRow{"dollar_hex", "500", "$3E8", true, 1000, ""},
                      PeriodRow{"0x_hex", "500", "0x3E8", true, 1000, ""},
                      PeriodRow{"letter_keeps_the_timer", "500", "a", true, 500,
                                "'a' is not a valid integer value."},
                      PeriodRow{"letter_after_empty_keeps_it_off", "", "a", false, 100,
                                "'a' is not a valid integer value."},
                      PeriodRow{"cyrillic_text_in_the_message", "500", QStringLiteral("мс"), true,
                                500, QStringLiteral("'мс' is not a valid integer value.")}),
    RowName<PeriodRow>);

// Writing the period the timer already has leaves its count alone; another one restarts it.
TEST_F(MainWindowTest, OnlyAChangedPeriodRestartsTheTimersCount) {
    Start();
    QTest::qWait(300);
    const int before = window->Timer->remainingTime();
    window->EditPeriod->setText("01000");
    const int same = window->Timer->remainingTime();
    window->EditPeriod->setText("1001");
    const int changed = window->Timer->remainingTime();
    EXPECT_LE(same, before);
    EXPECT_GT(changed, same);
    EXPECT_EQ(window->Timer->interval(), 1001);
}

TEST_F(MainWindowTest, TypingAPeriodKeyByKeyFollowsEachText) {
    Start();
    window->EditPeriod->clear();
    std::vector<std::pair<bool, int>> after;
    for (const Qt::Key key : {Qt::Key_2, Qt::Key_0, Qt::Key_0}) {
        QTest::keyClick(window->EditPeriod, key);
        after.emplace_back(window->Timer->isActive(), window->Timer->interval());
    }
    EXPECT_EQ(after, (std::vector<std::pair<bool, int>>{{true, 100}, {true, 100}, {true, 200}}));
}

struct CloseRow {
    const char* name;
    bool exit_button;
};

class CloseTest : public MainWindowTest, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(CloseTest, SendsTheQuitCommandAndSavesThePort) {
    AnsweringBoard board;
    Link(3, board);
    testing::WriteSettings(home, "[General]\nPort=COM3\n");
    Start();
    window->show();
    bool closed = false;
    QObject::connect(window.get(), &TfrmMain::Closed, [&] { closed = true; });
    journal.Clear();

    if (GetParam().exit_button) {
        window->btnExit->click();
    } else {
        window->close();
    }

    EXPECT_TRUE(closed);
    EXPECT_FALSE(window->isVisible());
    const std::vector<Opening> openings = Openings();
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].name, "COM3");
    EXPECT_EQ(Written(openings[0]), ToBytes("Q"));
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nPort=COM3\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest,
                         ::testing::Values(CloseRow{"exit_button", true},
                                           CloseRow{"close_box", false}),
                         RowName<CloseRow>);

TEST_F(MainWindowTest, AFailedSaveAbandonsTheCloseAndTheNextCloseTriesAgain) {
    AnsweringBoard board;
    Link(3, board);
    testing::WriteSettings(home, "[General]\nPort=COM3\n");
    Start();
    window->Timer->stop();  // a tick inside the error box would add openings of its own
    window->show();
    bool closed = false;
    QObject::connect(window.get(), &TfrmMain::Closed, [&] { closed = true; });
    // A folder where the settings file belongs: the write cannot go through, not even as root.
    std::filesystem::remove(testing::SettingsFile(home));
    std::filesystem::create_directory(testing::SettingsFile(home));
    journal.Clear();

    EXPECT_FALSE(window->close());

    EXPECT_FALSE(closed);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(boxes.Texts(), QStringList{"Failed to set data for 'Port'"});
    ASSERT_EQ(Openings().size(), 1u);
    EXPECT_EQ(Written(Openings()[0]), ToBytes("Q")) << "the quit went out before the save";

    std::filesystem::remove(testing::SettingsFile(home));
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(closed);
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nPort=COM3\n");
    EXPECT_EQ(Openings().size(), 2u) << "the whole shutdown ran again";
}

}  // namespace
}  // namespace kelvo
