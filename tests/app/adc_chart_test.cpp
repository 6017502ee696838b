// The ADC chart in the real window against the simulated board, kelvo-sim: the three ways of
// opening it, which change neither the main window nor what goes to the board; the lines it
// draws from the polling's readings; and what it saves.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adc_chart_window.h"
#include "adc_scale.h"
#include "cli_request.h"
#include "csv_rows.h"
#include "main_window.h"
#include "panel_test_support.h"
#include "qcustomplot.h"
#include "serial_journal.h"
#include "simulator_process.h"
#include "table_rows.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

// Every widget of the main window with where it stands and whether it shows.
QStringList Layout(const QWidget& window) {
    QStringList widgets;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        const QRect place = widget->geometry();
        widgets << QStringLiteral("%1 %2,%3 %4x%5 %6")
                       .arg(widget->objectName())
                       .arg(place.x())
                       .arg(place.y())
                       .arg(place.width())
                       .arg(place.height())
                       .arg(widget->isVisible());
    }
    return widgets;
}

// A point of the group's background: inside its frame, on no control.
QPoint GroupBackground(const QGroupBox& group) {
    for (int y = 30; y < group.height() - 4; ++y) {
        for (int x = 4; x < group.width() - 4; ++x) {
            if (group.childAt(x, y) == nullptr) return {x, y};
        }
    }
    ADD_FAILURE() << "the group has no free background";
    return {};
}

std::vector<AdcChartWindow*> OpenCharts() {
    std::vector<AdcChartWindow*> charts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* chart = qobject_cast<AdcChartWindow*>(widget); chart && chart->isVisible()) {
            charts.push_back(chart);
        }
    }
    return charts;
}

void OpenByContextMenu(TfrmMain& window) {
    QTimer::singleShot(0, [] {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(qobject_cast<QMenu*>(menu), nullptr);
        ASSERT_EQ(static_cast<QMenu*>(menu)->actions().value(0)->text(), "График…");
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at = GroupBackground(*window.GroupADC);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, window.GroupADC->mapToGlobal(at));
    QApplication::sendEvent(window.GroupADC, &event);
}

void OpenByDoubleClick(TfrmMain& window) {
    QTest::mouseDClick(window.GroupADC, Qt::LeftButton, {}, GroupBackground(*window.GroupADC));
}

void OpenByCtrlG(TfrmMain& window) {
    QTest::keyClick(window.EditPeriod, Qt::Key_G, Qt::ControlModifier);
}

// The points of a channel's line as the chart holds them; NaN is a break.
std::vector<double> ChartValues(const AdcChartWindow& chart, int channel) {
    std::vector<double> values;
    const QCPGraph& graph = *chart.Plot->graph(channel);
    for (auto point = graph.data()->constBegin(); point != graph.data()->constEnd(); ++point) {
        values.push_back(point->value);
    }
    return values;
}

class AdcChartTest : public ::testing::Test {
  protected:
    void Start(const std::vector<std::string>& sim_options = {}) {
        sim = std::make_unique<testing::SimulatorProcess>(KELVO_SIM_PATH, 1, sim_options);
        testing::WriteSettings(home, "[General]\nPort=COM1\n");
        window = std::make_unique<TfrmMain>();
        window->Timer->stop();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    AdcChartWindow& Chart() {
        if (!window->AdcChart) window->ShowAdcChart();
        return *window->AdcChart;
    }

    // Polls every 100 ms as the period field asks, until the chart holds the condition.
    bool PollUntil(const std::function<bool()>& condition) {
        window->EditPeriod->setText("100");
        return testing::WaitFor(condition);
    }

    testing::ProgramHome home;
    testing::SerialJournal journal;
    testing::MessageBoxWatcher boxes;
    std::unique_ptr<testing::SimulatorProcess> sim;
    std::unique_ptr<TfrmMain> window;
};

struct OpeningRow {
    const char* name;
    void (*open)(TfrmMain&);
};

class AdcChartOpeningTest : public AdcChartTest,
                            public ::testing::WithParamInterface<OpeningRow> {};

// The same ticks write the same bytes with the chart open as without it, and opening it
// writes none; a second request raises the chart that is open.
TEST_P(AdcChartOpeningTest, OpensOneChartAndChangesNeitherWindowNorBoardCommands) {
    Start();
    const auto written = [&] {
        std::vector<std::vector<std::uint8_t>> bytes;
        for (const auto& opening : journal.Openings()) bytes.push_back(opening.written);
        journal.Clear();
        return bytes;
    };
    const QStringList layout = Layout(*window);
    journal.Clear();
    for (int tick = 0; tick < 3; ++tick) window->TimerTimer(window.get());
    const auto without_chart = written();
    ASSERT_FALSE(without_chart.empty());

    GetParam().open(*window);
    ASSERT_TRUE(testing::WaitFor([] { return OpenCharts().size() == 1; }));
    AdcChartWindow* chart = OpenCharts().front();
    EXPECT_EQ(chart->windowTitle(), "График АЦП");
    EXPECT_TRUE(written().empty()) << "opening the chart talks to no board";

    for (int tick = 0; tick < 3; ++tick) window->TimerTimer(window.get());
    EXPECT_EQ(written(), without_chart);
    EXPECT_EQ(Layout(*window), layout);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    GetParam().open(*window);
    ASSERT_TRUE(testing::WaitFor([&] { return QApplication::activeWindow() == chart; }));
    EXPECT_EQ(OpenCharts(), std::vector<AdcChartWindow*>{chart});
    EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, AdcChartOpeningTest,
                         ::testing::Values(OpeningRow{"context_menu", OpenByContextMenu},
                                           OpeningRow{"double_click", OpenByDoubleClick},
                                           OpeningRow{"ctrl_g", OpenByCtrlG}),
                         RowName<OpeningRow>);

// ADC0 follows the DAC: a steady level is a flat line at the volts the panel shows.
TEST_F(AdcChartTest, ASteadyDacLevelIsAFlatLineAtThePanelsVolts) {
    Start();
    testing::Choose(*window->cmbDAC, 1);
    window->EditDACMin_Hex->setText("128");
    ASSERT_TRUE(sim->WaitForOutput("DAC level 128"));
    AdcChartWindow& chart = Chart();
    // A tick that a busy machine delays past the board's reply breaks the line, so the test
    // waits for the newest five readings to stand in one line rather than for a count.
    const AdcHistory& readings = window->AdcReadings;
    const std::uint64_t first = readings.NextNumber();
    ASSERT_TRUE(PollUntil([&] {
        const std::uint64_t next = readings.NextNumber();
        if (next < first + 6) return false;
        for (std::uint64_t n = next - 4; n < next; ++n) {
            if (readings.At(n).starts_line) return false;
        }
        return true;
    }));
    window->EditPeriod->setText("");
    ASSERT_TRUE(testing::WaitFor([&] { return !chart.Plot->graph(0)->data()->isEmpty(); }));
    QApplication::processEvents();

    const std::vector<double> values = ChartValues(chart, 0);
    ASSERT_GE(values.size(), 6U);
    const std::vector<double> line(values.end() - 5, values.end());
    ASSERT_TRUE(std::none_of(line.begin(), line.end(), [](double v) { return std::isnan(v); }))
        << "one line, no break";
    const auto [lowest, highest] = std::minmax_element(line.begin(), line.end());
    EXPECT_LE(*highest - *lowest, 0.03) << "flat within the board's noise of a few steps";
    EXPECT_NEAR(line.back(), testing::Volts(*window->EditDACMin_Voltage), 0.03);
    EXPECT_NEAR(line.back(), testing::Volts(*window->AdcVoltageFields[0]), 0.006);
}

// The board goes away after a few commands and comes back half a second later: the line
// breaks where it was gone and goes on once it answers. A tick that a busy machine delays
// past the board's reply breaks the line as well, so the test waits for the board's return
// and then for readings after the last break, whatever broke the line before.
TEST_F(AdcChartTest, ABoardGoneAndBackBreaksTheLine) {
    Start({"--vanish-after", "40", "--return-after", "0.5"});
    AdcChartWindow& chart = Chart();
    const auto came_back = [&] {
        return sim->Process().WaitForOutput("the board is on ", 2, std::chrono::milliseconds(0));
    };
    // Readings before a break, and three after the last one.
    const auto broken_and_going_on = [&] {
        const std::vector<double> values = ChartValues(chart, 4);
        const auto last_break =
            std::find_if(values.rbegin(), values.rend(), [](double v) { return std::isnan(v); });
        if (last_break == values.rend()) return false;
        const auto after = std::distance(values.rbegin(), last_break);
        const auto before =
            std::count_if(last_break + 1, values.rend(), [](double v) { return !std::isnan(v); });
        return before >= 2 && after >= 3;
    };
    EXPECT_TRUE(PollUntil([&] { return came_back() && broken_and_going_on(); }));
    EXPECT_NE(sim->Process().Output().find("the port vanished"), std::string::npos);
}

// The rows kelvo-cli log --spreadsheet writes for the same readings: its format, its volts.
TEST_F(AdcChartTest, TheCsvIsWhatKelvoCliLogWritesForTheSameReadings) {
    Start();
    AdcChartWindow& chart = Chart();
    ASSERT_TRUE(PollUntil([&] { return window->AdcReadings.NextNumber() >= 5; }));
    window->EditPeriod->setText("");
    QTemporaryDir folder;
    const QString path = folder.filePath("adc.csv");
    ASSERT_TRUE(chart.SaveCsv(path));

    const cli::ParsedRequest parsed = cli::ParseRequest({"--port", "COM1", "log", "--spreadsheet"});
    ASSERT_TRUE(parsed.request) << parsed.error;
    const cli::LogSettings& log = parsed.request->log;
    const CsvFormat format{log.delimiter, log.decimal, log.registers};
    std::string expected = CsvHeader(format);
    const AdcHistory& readings = window->AdcReadings;
    for (std::uint64_t n = readings.FirstNumber(); n < readings.NextNumber(); ++n) {
        const AdcReading& reading = readings.At(n);
        expected += CsvRow(format, LogRow{reading.wall,
                                          reading.codes,
                                          cli::AdcVoltages(reading.codes, reading.reference),
                                          {}});
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), expected);
}

TEST_F(AdcChartTest, ThePngIsTheChartAsShown) {
    Start();
    AdcChartWindow& chart = Chart();
    ASSERT_TRUE(PollUntil([&] { return window->AdcReadings.NextNumber() >= 3; }));
    window->EditPeriod->setText("");
    QTemporaryDir folder;
    const QString path = folder.filePath("adc.png");
    ASSERT_TRUE(chart.SavePng(path));
    const QImage image(path);
    EXPECT_EQ(image.size(), chart.Plot->size());
}

}  // namespace
}  // namespace kelvo
