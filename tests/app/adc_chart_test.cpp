// The ADC chart in the real window against the simulated board, kelvo-sim: the three ways of
// opening it, which change neither the main window nor what goes to the board; the readings it
// keeps, one a poll tick, each under the reference it was measured with; and the lines it
// draws of them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adc_chart_window.h"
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
        window = testing::ShownWindowOnCom1(home);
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

// The numbers of the readings that the chart's line of a channel starts anew after a break:
// its n-th point that is not a break is reading n, as the chart was open from the first.
std::vector<std::uint64_t> ReadingsAfterABreak(const AdcChartWindow& chart, int channel) {
    std::vector<std::uint64_t> numbers;
    std::uint64_t number = 0;
    bool after_break = false;
    for (const double value : ChartValues(chart, channel)) {
        if (std::isnan(value)) {
            after_break = true;
            continue;
        }
        if (after_break) numbers.push_back(number);
        after_break = false;
        ++number;
    }
    return numbers;
}

// The board goes away after a few commands and comes back half a second later: the line
// breaks across the time it was gone and goes on once it answers. A tick that a busy machine
// delays past the board's reply may break the line elsewhere as well; the test looks at the
// break where the board was gone.
TEST_F(AdcChartTest, ABoardGoneAndBackBreaksTheLineWhereItWasGone) {
    Start({"--vanish-after", "40", "--return-after", "0.5"});
    AdcChartWindow& chart = Chart();
    const AdcHistory& readings = window->AdcReadings;
    // The time the board was gone as the window met it: from the first opening of its port
    // that failed to the last.
    using Clock = std::chrono::steady_clock;
    Clock::time_point gone_from{};
    Clock::time_point gone_to{};
    const auto gone_and_back = [&] {
        bool gone = false;
        for (const auto& opening : journal.Openings()) {
            if (opening.opened || opening.name != sim->PortName()) continue;
            if (!gone) gone_from = opening.opened_at;
            gone_to = opening.opened_at;
            gone = true;
        }
        return gone && readings.NextNumber() > 0 && readings.Newest().taken > gone_to;
    };
    const auto readings_after = [&] {
        std::uint64_t count = 0;
        for (std::uint64_t n = readings.FirstNumber(); n < readings.NextNumber(); ++n) {
            if (readings.At(n).taken > gone_to) ++count;
        }
        return count;
    };
    ASSERT_TRUE(PollUntil([&] { return gone_and_back() && readings_after() >= 3; }));
    window->EditPeriod->setText("");
    ASSERT_TRUE(testing::WaitFor([&] {
        const std::vector<double> values = ChartValues(chart, 4);
        return std::count_if(values.begin(), values.end(), [](double v) {
                   return !std::isnan(v);
               }) == static_cast<std::ptrdiff_t>(readings.NextNumber());
    })) << "every reading on the chart";
    ASSERT_NE(sim->Process().Output().find("the port vanished"), std::string::npos);

    const std::uint64_t back = readings.NextNumber() - readings_after();
    ASSERT_GE(back, 2U) << "readings before the board went";
    EXPECT_LT(readings.At(back - 1).taken, gone_from) << "the last reading before it went";
    for (std::uint64_t n = readings.FirstNumber(); n < readings.NextNumber(); ++n) {
        const Clock::time_point taken = readings.At(n).taken;
        EXPECT_FALSE(taken >= gone_from && taken <= gone_to) << "reading " << n << " while gone";
    }
    EXPECT_TRUE(readings.At(back).starts_line);
    const std::vector<std::uint64_t> starts = ReadingsAfterABreak(chart, 4);
    EXPECT_NE(std::find(starts.begin(), starts.end(), back), starts.end())
        << "the chart breaks the line between readings " << back - 1 << " and " << back;
}

// Typing a reference reads the board at each key, as the panel asks, and shows the codes under
// each half-typed value; the chart keeps only the ticks' readings: none under 4, 45 or 456.
TEST_F(AdcChartTest, TypingAReferenceKeepsNoReadingUnderAHalfTypedOne) {
    Start();
    AdcChartWindow& chart = Chart();
    testing::Choose(*window->cmbVREF, 0);  // AREF: the field keeps what is typed
    window->TimerTimer(window.get());
    journal.Clear();
    window->EditVREF->selectAll();
    QTest::keyClicks(window->EditVREF, "4567");
    const auto openings = journal.Openings();
    EXPECT_EQ(std::count_if(openings.begin(), openings.end(),
                            [](const auto& opening) {
                                return opening.written == std::vector<std::uint8_t>{'A', 'R'};
                            }),
              4)
        << "one read a key";
    window->TimerTimer(window.get());

    const AdcHistory& readings = window->AdcReadings;
    std::vector<float> references;
    for (std::uint64_t n = readings.FirstNumber(); n < readings.NextNumber(); ++n) {
        references.push_back(readings.At(n).reference);
    }
    EXPECT_EQ(references, (std::vector<float>{5.0F, 4567.0F}));
    ASSERT_TRUE(testing::WaitFor([&] { return ChartValues(chart, 4).size() >= 2; }));
    QApplication::processEvents();
    EXPECT_EQ(ChartValues(chart, 4).size(), 2U) << "the chart holds the two ticks, no more";
}

// Switching to IntRef: the refreshes of the switch show codes the board measured under AVCC,
// converted with 2,56 V; the chart keeps none of them, and the next tick's codes are measured
// under IntRef. ADC7, a steady 1,1 V, is 1,1 V in every kept reading, whatever its reference.
TEST_F(AdcChartTest, ANewReferenceIsKeptFromTheNextTickOn) {
    Start();
    window->TimerTimer(window.get());
    testing::Choose(*window->cmbVREF, 2);
    EXPECT_NEAR(testing::Volts(*window->AdcVoltageFields[7]), 1.1 * 2.56 / 5.0, 0.05)
        << "the panel shows the old reference's codes, as it should";
    window->TimerTimer(window.get());

    const AdcHistory& readings = window->AdcReadings;
    ASSERT_EQ(readings.NextNumber() - readings.FirstNumber(), 2U);
    EXPECT_EQ(readings.At(0).reference, 5.0F);
    EXPECT_EQ(readings.At(1).reference, 2.56F);
    for (std::uint64_t n = readings.FirstNumber(); n < readings.NextNumber(); ++n) {
        EXPECT_NEAR(readings.At(n).volts[7], 1.1, 0.05)
            << "reading " << n << " under " << readings.At(n).reference << " V";
    }
}

}  // namespace
}  // namespace kelvo
