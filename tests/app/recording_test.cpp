// Recording the chart's readings to a file, in the real window against kelvo-sim: the rows are
// the poll ticks' readings as the board sent them, whatever happens meanwhile; the file ends in a
// whole row whenever it is read; a failing file stops the recording with a message and keeps
// its rows; and every way of ending the program closes the file before the board hears "Q".

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "adc_chart_window.h"
#include "adc_recording.h"
#include "csv_rows.h"
#include "file_size_limit.h"
#include "language.h"
#include "main_window.h"
#include "panel_test_support.h"
#include "serial_journal.h"
#include "shutdown_signals.h"
#include "simulator_process.h"
#include "table_rows.h"
#include "translators.h"
#include "typed_input.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

std::string Contents(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The format the window records in: the chart's, with the note column.
CsvFormat RecordingFormat() {
    CsvFormat format = CsvFormatForDecimal(QString(RegionalDecimalSeparator()).toStdString());
    format.notes = true;
    return format;
}

// The codes of a reading as the board sent them: the reply to the first "AR" of the openings.
std::optional<AdcValues> FirstAdcReply(
    const std::vector<testing::SerialJournal::Opening>& openings) {
    for (const auto& opening : openings) {
        if (opening.written != std::vector<std::uint8_t>{'A', 'R'}) continue;
        if (opening.read.size() != 16) return std::nullopt;
        AdcValues codes{};
        for (std::size_t i = 0; i < codes.size(); ++i) {
            codes[i] =
                static_cast<std::uint16_t>(opening.read[2 * i] * 256 + opening.read[2 * i + 1]);
        }
        return codes;
    }
    return std::nullopt;
}

class RecordingTest : public ::testing::Test {
  protected:
    void Start(const std::vector<std::string>& sim_options = {}) {
        sim = std::make_unique<testing::SimulatorProcess>(KELVO_SIM_PATH, 1, sim_options);
        window = testing::ShownWindowOnCom1(home);
        path = folder.filePath("run.csv");
    }

    // A poll tick, as the timer runs it; the codes the board sent for it, when it kept a
    // reading, join the expected rows, and the file then ends in that row.
    void Tick() {
        journal.Clear();
        const std::uint64_t before = window->AdcReadings.NextNumber();
        window->TimerTimer(window.get());
        if (window->AdcReadings.NextNumber() == before) return;
        const std::optional<AdcValues> sent = FirstAdcReply(journal.Openings());
        ASSERT_TRUE(sent);
        const AdcReading& kept = window->AdcReadings.Newest();
        EXPECT_EQ(kept.codes, *sent) << "the row holds what the board sent";
        expected += CsvRow(format, LogRow{kept.wall, kept.codes, kept.volts, {}, {}});
        if (window->Recording->Running()) {
            EXPECT_EQ(Contents(path), expected) << "read while recording: whole rows";
        }
    }

    testing::ProgramHome home;
    testing::SerialJournal journal;
    testing::MessageBoxWatcher boxes;
    std::unique_ptr<testing::SimulatorProcess> sim;
    std::unique_ptr<TfrmMain> window;
    QTemporaryDir folder;
    QString path;
    const CsvFormat format = RecordingFormat();
    std::string expected = CsvHeader(format);
};

// Started from the chart's button, through the dialog, over a file that was there: a row for
// every tick that read the board, each under its own reference, through a change of
// reference, of period, of language, polling off and on and the board gone and back; none for
// the other reads of the panel. "Стоп" ends it, and the indicators follow.
TEST_F(RecordingTest, RowsAreTheTicksReadingsAsTheBoardSentThem) {
    Start({"--vanish-after", "60", "--return-after", "0.3"});
    { std::ofstream(path.toStdString()) << "an old file\n"; }
    window->ShowAdcChart();
    AdcChartWindow& chart = *window->AdcChart;
    EXPECT_EQ(chart.RecordButton->text(), "Запись…");
    EXPECT_FALSE(window->RecordingIndicator->isVisible());
    testing::AnswerSaveDialog(path);
    chart.RecordButton->click();
    ASSERT_TRUE(window->Recording->Running());
    EXPECT_EQ(chart.RecordButton->text(), "Стоп");
    EXPECT_TRUE(window->RecordingIndicator->isVisible());
    EXPECT_EQ(window->RecordingIndicator->accessibleName(),
              QStringLiteral("Идёт запись в файл %1").arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(Contents(path), expected) << "the header alone, the old file replaced";

    Tick();
    Tick();
    testing::Choose(*window->cmbVREF, 2);  // IntRef: its refresh is not kept
    Tick();
    window->EditPeriod->setText("");  // polling off, then on at another period
    window->EditPeriod->setText("500");
    window->Timer->stop();
    Tick();
    UseLanguage(Language::English);
    QApplication::processEvents();
    Tick();
    EXPECT_EQ(chart.RecordButton->text(), "Stop");
    EXPECT_EQ(window->RecordingIndicator->text(), "● Recording");
    UseLanguage(Language::Russian);
    QApplication::processEvents();
    // The board goes after so many commands and comes back: no rows while it is gone.
    ASSERT_TRUE(testing::WaitFor([&] {
        Tick();
        return sim->Process().Output().find("the port vanished") != std::string::npos;
    }));
    const std::uint64_t before = window->AdcReadings.NextNumber();
    ASSERT_TRUE(testing::WaitFor([&] {
        Tick();
        return window->AdcReadings.NextNumber() > before + 1;
    }));
    EXPECT_TRUE(chart.RecordingLabel->text().startsWith("Запись в run.csv: 0:00:"))
        << chart.RecordingLabel->text().toStdString();

    const std::string recorded = expected;
    chart.RecordButton->click();
    EXPECT_FALSE(window->Recording->Running());
    EXPECT_EQ(chart.RecordButton->text(), "Запись…");
    EXPECT_FALSE(window->RecordingIndicator->isVisible());
    Tick();  // kept for the chart, not recorded
    EXPECT_EQ(Contents(path), recorded);
    EXPECT_EQ(window->Recording->Rows(),
              window->AdcReadings.NextNumber() - window->AdcReadings.FirstNumber() - 1);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The kernel refuses bytes past a size (a full disk or quota), or the file is deleted: the
// recording stops with a message naming the file and why, the rows before stay, and the
// window goes on polling.
struct FailureRow {
    const char* name;
    const char* reason;
};

class RecordingFailureTest : public RecordingTest,
                             public ::testing::WithParamInterface<FailureRow> {};

TEST_P(RecordingFailureTest, StopsWithAMessageAndKeepsTheRows) {
    Start();
    window->ShowAdcChart();
    ASSERT_EQ(window->Recording->Start(path), std::nullopt);
    Tick();
    Tick();
    const std::string kept = Contents(path);
    if (std::string(GetParam().name) == "disk_full") {
        const testing::FileSizeLimit limit(kept.size() + 40);
        window->TimerTimer(window.get());
    } else {
        std::filesystem::remove(path.toStdString());
        window->TimerTimer(window.get());
    }
    const QString message = QStringLiteral("Запись в файл %1 остановлена: %2.")
                                .arg(path, QString::fromUtf8(GetParam().reason));
    ASSERT_TRUE(testing::WaitFor([&] { return !boxes.Texts().isEmpty(); }));
    EXPECT_EQ(boxes.Texts(), QStringList{message});
    EXPECT_FALSE(window->Recording->Running());
    EXPECT_FALSE(window->RecordingIndicator->isVisible());
    EXPECT_EQ(window->AdcChart->RecordingLabel->text(),
              QStringLiteral("Запись в run.csv остановлена: %1").arg(GetParam().reason));
    if (std::string(GetParam().name) == "disk_full") {
        EXPECT_EQ(Contents(path), kept);
    }
    const std::uint64_t readings = window->AdcReadings.NextNumber();
    window->TimerTimer(window.get());
    EXPECT_EQ(window->AdcReadings.NextNumber(), readings + 1) << "polling goes on";
}

INSTANTIATE_TEST_SUITE_P(Files, RecordingFailureTest,
                         ::testing::Values(FailureRow{"disk_full", "на диске нет места"},
                                           FailureRow{"deleted", "файл удалён или переименован"}),
                         RowName<FailureRow>);

// Every way the program ends closes the file whole before the board hears goodbye: the file
// holds every row when "Q" goes out.
struct EndingRow {
    const char* name;
    void (*end)(TfrmMain&, std::unique_ptr<ShutdownSignals>&);
};

class RecordingEndingTest : public RecordingTest,
                            public ::testing::WithParamInterface<EndingRow> {};

TEST_P(RecordingEndingTest, ClosesTheFileBeforeTheBoardHearsQ) {
    Start();
    ASSERT_EQ(window->Recording->Start(path), std::nullopt);
    Tick();
    Tick();
    std::optional<std::size_t> openings_at_stop;
    QObject::connect(window->Recording, &AdcRecording::Changed, [&] {
        if (!window->Recording->Running()) openings_at_stop = journal.Openings().size();
    });
    journal.Clear();
    std::unique_ptr<ShutdownSignals> requests;
    GetParam().end(*window, requests);
    ASSERT_TRUE(testing::WaitFor([&] { return openings_at_stop.has_value(); }));
    EXPECT_EQ(*openings_at_stop, 0U) << "nothing went to the board before the file closed";
    const auto openings = journal.Openings();
    ASSERT_FALSE(openings.empty());
    EXPECT_EQ(openings.front().written, std::vector<std::uint8_t>{'Q'});
    EXPECT_EQ(Contents(path), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RecordingEndingTest,
    ::testing::Values(EndingRow{"exit_button", [](TfrmMain& w, auto&) { w.btnExit->click(); }},
                      EndingRow{"close_box", [](TfrmMain& w, auto&) { w.close(); }},
                      EndingRow{"sigterm",
                                [](TfrmMain& w, std::unique_ptr<ShutdownSignals>& requests) {
                                    requests = std::make_unique<ShutdownSignals>();
                                    requests->OnRequest(w);
                                    std::raise(SIGTERM);
                                }},
                      EndingRow{"session_end",
                                [](TfrmMain& w, auto&) {
                                    // The steps of the end of a Windows session.
                                    w.SaveForSessionEnd();
                                    w.SendQuit();
                                    w.FinishForSessionEnd();
                                }}),
    RowName<EndingRow>);

}  // namespace
}  // namespace kelvo
