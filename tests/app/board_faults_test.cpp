// The real main window against kelvo-sim run with each of its faults and their useful
// combinations. Every row goes through start-up, poll ticks and closing, and checks on the way:
// no tick waits longer than its reads' time-outs, the process does not spin while it waits, no
// file descriptor is left open, the port is saved, and the window shows what the board's
// replies, as read, call for: the status in its colour, the panels as read or as they were.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "com_port.h"
#include "main_window.h"
#include "qstring_printer.h"
#include "serial_journal.h"
#include "simulator_process.h"
#include "table_rows.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::SerialJournal;

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QString kBoard = QStringLiteral("KV-M simulated board 1.0\nXTAL: 16.000 MHz");
const QString kNoBoardAtTick = QStringLiteral("Плата не подключена\n");
const QString kNoBoardAtUpdate = QStringLiteral("\nПлата не подключена\n");

// The longest tick, a board come back, makes seven reads that may each time out (presence,
// connection update, registers): 0.7 s. Anything near the limit is a hang.
constexpr milliseconds kTickLimit{2000};
// A silent board costs the start-up eleven time-outs, 1.1 s.
constexpr milliseconds kStartUpLimit{3000};

std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

milliseconds ProcessCpuTime() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return milliseconds(cpu.tv_sec * 1000 + cpu.tv_nsec / 1000000);
}

// The texts of the register value labels in the panel's row order, PORTB, DDRB, PINB, PORTC,
// ... PINE; an empty text stands for a pin that moves on its own (the push button on PC0, the
// square wave on PD7) and takes any value.
using RegisterTexts = std::array<const char*, kRegisterRows>;

// The board after start-up: PORT 00 0F 00 02, DDR C0 00 00 02, PINB 00 (the LED pins driven
// low), PINE 03 (RXD idle high, TXD driven high).
const RegisterTexts kRegisters = {"0x00", "0xC0", "0x00", "0x0F", "0x00", "",
                                  "0x00", "0x00", "",     "0x02", "0x02", "0x03"};
// The same reply read one byte late: the first read timed out and kept 0, so every byte lands
// one register further on: PORT 00 00 0F 00, DDR 02 C0 00 00, PIN 02 00 PINC PIND.
const RegisterTexts kRegistersOneByteLate = {"0x00", "0x02", "0x02", "0x00", "0xC0", "0x00",
                                             "0x0F", "0x00", "",     "0x00", "0x00", ""};
// Only five bytes of the reply: the PORT run whole, DDRB, then time-outs that store 0 and stop
// each run. The PORT run arrived, so the read counts and the panel shows it all.
const RegisterTexts kRegistersCutAfter5 = {"0x00", "0xC0", "0x00", "0x0F", "0x00", "0x00",
                                           "0x00", "0x00", "0x00", "0x02", "0x00", "0x00"};
// One byte of the reply ("00") and three stray bytes A5 5A A5 make the PORT run.
const RegisterTexts kRegistersOfGarbage = {"0x00", "0x00", "0x00", "0xA5", "0x00", "0x00",
                                           "0x5A", "0x00", "0x00", "0xA5", "0x00", "0x00"};

// What the ADC and port panels show.
struct Panels {
    QStringList adc;  // the eight codes, then the eight voltages
    QStringList registers;
    std::vector<bool> bits;

    bool operator==(const Panels&) const = default;
};

Panels PanelsOf(const MainWindowControls& controls) {
    Panels panels;
    for (const QLineEdit* field : controls.AdcCodeFields) panels.adc << field->text();
    for (const QLineEdit* field : controls.AdcVoltageFields) panels.adc << field->text();
    for (int row = 0; row < kRegisterRows; ++row) {
        panels.registers << controls.RegisterValueLabels[row]->text();
        for (const QCheckBox* box : controls.RegisterBitBoxes[row]) {
            panels.bits.push_back(box->isChecked());
        }
    }
    return panels;
}

// The panels as the layout builds them, before anything was read.
Panels LayoutPanels() {
    QWidget window;
    MainWindowControls controls;
    BuildMainWindow(window, controls);
    return PanelsOf(controls);
}

// What the panels must show after a phase: as the layout built them, as they were before the
// phase, registers as read (every value label, and its bit boxes agreeing with it), or
// anything: a board that answers after the time-out leaves its late replies to the next
// opening that reads, and the timing decides what lands where.
struct PanelsShown {
    enum Kind { Layout, Kept, Read, Any } kind = Layout;
    const RegisterTexts* registers = nullptr;
};
const PanelsShown kLayout{PanelsShown::Layout};
const PanelsShown kKept{PanelsShown::Kept};
const PanelsShown kAny{PanelsShown::Any};
PanelsShown Read(const RegisterTexts& registers) {
    return {PanelsShown::Read, &registers};
}

enum class Step {
    StartUp,          // build the window, with COM2 as the saved port
    Ticks,            // poll ticks, back to back
    MoveBoardToCom5,  // the returned board's terminal becomes COM5, and COM2 leads nowhere
    Search,           // click "Поиск"
    ReadPorts,        // refresh the port panel, as a tick with the board known does
};

struct Phase {
    Step step;
    int ticks = 0;
    // Waits first until the simulator has said this the given number of times.
    const char* sim_says = nullptr;
    int times = 1;
    // The status memo's text and colour; a null text takes any status.
    QString memo;
    QColor colour;
    PanelsShown panels;
    // The quiet time before the step and between its ticks; late replies die away in it.
    milliseconds pause{0};
};

struct FaultRow {
    const char* name;
    std::vector<std::string> options;
    std::vector<Phase> phases;
    const char* saved_port = "COM2";
    // The board vanishes under the start-up's connection update, which waits for its first
    // reply: the reads after that must return at once.
    bool vanishes_mid_read = false;
};

Phase StartUp(const QString& memo, const QColor& colour, PanelsShown panels) {
    return {Step::StartUp, 0, nullptr, 1, memo, colour, panels};
}
Phase Ticks(int ticks, const QString& memo, const QColor& colour, PanelsShown panels,
            const char* sim_says = nullptr, int times = 1) {
    return {Step::Ticks, ticks, sim_says, times, memo, colour, panels};
}
Phase SpacedTicks(int ticks, milliseconds pause, const QString& memo, const QColor& colour,
                  PanelsShown panels) {
    return {Step::Ticks, ticks, nullptr, 1, memo, colour, panels, pause};
}

const char* const kVanished = "the port vanished";
const char* const kBoardIsOn = "kelvo-sim: the board is on ";

class BoardFaultTest : public ::testing::TestWithParam<FaultRow> {
  protected:
    // The terminal the simulator said it is on last.
    std::string LatestBoardDevice(testing::SimulatorProcess& sim) const {
        const std::string output = sim.Process().Output();
        const auto start = output.rfind(kBoardIsOn) + std::string(kBoardIsOn).size();
        return output.substr(start, output.find_first_of(",\n", start) - start);
    }

    void Tick(int ticks, milliseconds pause) {
        for (int i = 0; i < ticks; ++i) {
            if (i > 0) QTest::qWait(static_cast<int>(pause.count()));
            const auto start = Clock::now();
            window->TimerTimer(window->Timer);
            EXPECT_LT(Clock::now() - start, kTickLimit) << "tick " << i;
            ++ticks_run;
            // Lets the window repaint, as between the timer's ticks.
            QApplication::processEvents();
        }
    }

    void ExpectPanels(const PanelsShown& shown, const Panels& before) const {
        const Panels now = PanelsOf(*window);
        switch (shown.kind) {
            case PanelsShown::Layout:
                EXPECT_EQ(now, LayoutPanels());
                return;
            case PanelsShown::Kept:
                EXPECT_EQ(now, before);
                return;
            case PanelsShown::Read:
                for (int row = 0; row < kRegisterRows; ++row) {
                    const QString expected = (*shown.registers)[row];
                    const QString label = now.registers[row];
                    if (!expected.isEmpty()) {
                        EXPECT_EQ(label, expected) << "row " << row;
                    }
                    const int value = label.mid(2).toInt(nullptr, 16);
                    for (int bit = 0; bit < 8; ++bit) {
                        EXPECT_EQ(window->RegisterBit(row, bit)->isChecked(),
                                  ((value >> bit) & 1) != 0)
                            << "row " << row << " bit " << bit;
                    }
                }
                return;
            case PanelsShown::Any:
                return;
        }
    }

    testing::ProgramHome home;
    testing::MessageBoxWatcher boxes;
    SerialJournal journal;
    std::unique_ptr<TfrmMain> window;
    int ticks_run = 0;
};

TEST_P(BoardFaultTest, ShowsWhatWasReadWithoutHangSpinOrLeak) {
    const FaultRow& row = GetParam();
    testing::SimulatorProcess sim(KELVO_SIM_PATH, 2, row.options);
    testing::WriteSettings(home, "[General]\nPort=COM2\n");
    const std::size_t descriptors = OpenDescriptors();
    Panels before = LayoutPanels();
    auto cpu_start = ProcessCpuTime();
    auto wall_start = Clock::now();

    for (std::size_t index = 0; index < row.phases.size(); ++index) {
        const Phase& phase = row.phases[index];
        SCOPED_TRACE("phase " + std::to_string(index));
        if (phase.sim_says != nullptr) {
            ASSERT_TRUE(sim.WaitForOutput(phase.sim_says, phase.times)) << sim.Process().Output();
        }
        if (phase.step != Step::StartUp) QTest::qWait(static_cast<int>(phase.pause.count()));
        switch (phase.step) {
            case Step::StartUp: {
                const auto start = Clock::now();
                window = std::make_unique<TfrmMain>();
                EXPECT_LT(Clock::now() - start, kStartUpLimit);
                // The window's own timer stays out of the way; the test ticks.
                window->Timer->stop();
                cpu_start = ProcessCpuTime();
                wall_start = Clock::now();
                break;
            }
            case Step::Ticks:
                Tick(phase.ticks, phase.pause);
                break;
            case Step::ReadPorts:
                window->UpdatePorts();
                break;
            case Step::MoveBoardToCom5:
                home.LinkPort(5, LatestBoardDevice(sim));
                home.UnlinkPort(2);
                break;
            case Step::Search:
                window->btnSearch->click();
                EXPECT_EQ(window->PortName, "COM5");
                EXPECT_EQ(window->cmbCOMPorts->count(), 1);
                EXPECT_EQ(window->cmbCOMPorts->currentText(), "COM5");
                break;
        }
        if (!phase.memo.isNull()) {
            EXPECT_EQ(window->memoConnection->toPlainText(), phase.memo);
            EXPECT_EQ(window->StatusColour(), phase.colour);
        }
        // Red exactly while the last presence check found no board.
        EXPECT_EQ(window->Connected, window->StatusColour() == kBlue);
        ExpectPanels(phase.panels, before);
        before = PanelsOf(*window);
    }

    // A spinning wait burns as much CPU as the wall clock shows; a tick's own work is a few
    // milliseconds.
    const auto wall = std::chrono::duration_cast<milliseconds>(Clock::now() - wall_start);
    const auto cpu = ProcessCpuTime() - cpu_start;
    EXPECT_LT(cpu, wall / 2 + milliseconds(20) * (ticks_run + 1))
        << "CPU " << cpu.count() << " ms in " << wall.count() << " ms";

    if (row.vanishes_mid_read) {
        const std::vector<SerialJournal::Opening> openings = journal.Openings();
        const auto update = std::find_if(openings.begin(), openings.end(), [](const auto& o) {
            return o.written.size() >= 2 && o.written[0] == '?' && o.written[1] == '?';
        });
        ASSERT_NE(update, openings.end());
        // The first reply timed out after 101 ms; had the reads after the hang-up waited, the
        // opening would have lasted three time-outs.
        EXPECT_LT(update->closed_at - update->opened_at, milliseconds(kReadTimeoutMs) * 5 / 2);
    }

    window->close();
    window.reset();
    EXPECT_EQ(testing::ReadSettings(home), "[General]\nPort=" + std::string(row.saved_port) + "\n");
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Texts().join(" | ").toStdString();
}

const QString kBoardWithGarbage3 =
    QStringLiteral("ҐZҐKV-M simulated board 1.0\nXTAL: ҐZҐ16.000 MHz");

INSTANTIATE_TEST_SUITE_P(
    Faults, BoardFaultTest,
    ::testing::Values(
        FaultRow{
            "silent",
            {"--silent"},
            {StartUp(kNoBoardAtUpdate, kRed, kLayout), Ticks(3, kNoBoardAtTick, kRed, kLayout)}},
        // Well below the read time-out, so that a busy machine's delays cannot push it over.
        FaultRow{
            "late_first_byte_40_ms_is_in_time",
            {"--late-first-byte", "40"},
            {StartUp(kBoard, kBlue, Read(kRegisters)), Ticks(3, kBoard, kBlue, Read(kRegisters))}},
        // Midway between the first read's time-out and the second's.
        FaultRow{"late_first_byte_150_ms_times_out_and_shifts",
                 {"--late-first-byte", "150"},
                 {StartUp(kNoBoardAtUpdate, kRed, kAny),
                  SpacedTicks(3, milliseconds(200), kNoBoardAtTick, kRed, kKept),
                  Phase{Step::ReadPorts, 0, nullptr, 1, kNoBoardAtTick, kRed,
                        Read(kRegistersOneByteLate), milliseconds(200)}}},
        // Ticks back to back: the late reply to one tick's presence check answers the next, and
        // the status shows whatever the replies read in their places say.
        FaultRow{"late_first_byte_150_ms_back_to_back",
                 {"--late-first-byte", "150"},
                 {StartUp(kNoBoardAtUpdate, kRed, kAny), Ticks(6, QString(), QColor(), kAny)}},
        FaultRow{"garbage_after_replies_prefixes_the_next_text",
                 {"--garbage-after", "3"},
                 {StartUp(kBoardWithGarbage3, kBlue, Read(kRegisters)),
                  Ticks(3, kBoardWithGarbage3, kBlue, Read(kRegisters))}},
        FaultRow{"late_first_byte_with_garbage",
                 {"--late-first-byte", "40", "--garbage-after", "2"},
                 {StartUp(QStringLiteral("ҐZKV-M simulated board 1.0\nXTAL: ҐZ16.000 MHz"), kBlue,
                          Read(kRegisters)),
                  Ticks(2, QStringLiteral("ҐZKV-M simulated board 1.0\nXTAL: ҐZ16.000 MHz"), kBlue,
                        Read(kRegisters))}},
        FaultRow{
            "cut_reply_keeps_texts_and_the_port_run",
            {"--cut-reply", "5"},
            {StartUp(QStringLiteral("KV-M \nXTAL: 16.00"), kBlue, Read(kRegistersCutAfter5)),
             Ticks(2, QStringLiteral("KV-M \nXTAL: 16.00"), kBlue, Read(kRegistersCutAfter5))}},
        FaultRow{"cut_reply_with_garbage_is_no_board_but_registers",
                 {"--cut-reply", "1", "--garbage-after", "3"},
                 {StartUp(kNoBoardAtUpdate, kRed, Read(kRegistersOfGarbage)),
                  Ticks(3, kNoBoardAtTick, kRed, kKept)}},
        // The start-up makes 13 commands; the board goes when the window has the port closed.
        FaultRow{"vanish_between_openings_and_return",
                 {"--vanish-after", "13", "--return-after", "0.3"},
                 {StartUp(kBoard, kBlue, Read(kRegisters)),
                  Ticks(2, kNoBoardAtTick, kRed, kKept, kVanished),
                  Ticks(1, kBoard, kBlue, Read(kRegisters), kBoardIsOn, 2)}},
        // Commands 1 to 3 are the ADC, reference and register reads; the fourth, the
        // presence check of the connection update, is the last. The board goes while the
        // window waits for a reply in that opening.
        FaultRow{"vanish_mid_read_and_return_silent",
                 {"--silent", "--vanish-after", "4", "--return-after", "0.3"},
                 {StartUp(kNoBoardAtUpdate, kRed, kLayout), Ticks(2, kNoBoardAtTick, kRed, kLayout),
                  Ticks(2, kNoBoardAtTick, kRed, kLayout, kBoardIsOn, 2)},
                 "COM2",
                 true},
        FaultRow{"return_under_another_number_found_by_search",
                 {"--vanish-after", "13", "--return-after", "0.3"},
                 {StartUp(kBoard, kBlue, Read(kRegisters)),
                  Ticks(1, kNoBoardAtTick, kRed, kKept, kVanished),
                  Phase{Step::MoveBoardToCom5, 0, kBoardIsOn, 2, kNoBoardAtTick, kRed, kKept},
                  Ticks(1, kNoBoardAtTick, kRed, kKept),
                  Phase{Step::Search, 0, nullptr, 1, kBoard, kBlue, Read(kRegisters)}},
                 "COM5"}),
    RowName<FaultRow>);

}  // namespace
}  // namespace kelvo
