// The chart of a whole run: saved logs of every kind opened in a chart window of their own,
// damaged ones said with their line, and markers written into a recording and shown again when
// it is opened; the whole recording drawn from its envelopes and zoomed to single readings; and
// the XY view and the typed scale.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "adc_chart_window.h"
#include "adc_recording.h"
#include "csv_rows.h"
#include "main_window.h"
#include "progress_box.h"
#include "qcustomplot.h"
#include "simulator_process.h"
#include "table_rows.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

using namespace std::chrono;

LogRow Row(int index, const std::string& note = {}) {
    LogRow row;
    row.time = system_clock::time_point(seconds(1'772'363'109)) + milliseconds(100) * index;
    for (int channel = 0; channel < 8; ++channel) {
        row.volts[channel] = static_cast<float>(channel) * 0.5F + (index % 10) * 0.01F;
        row.codes[channel] = static_cast<std::uint16_t>(row.volts[channel] / 5 * 1023);
    }
    row.note = note;
    return row;
}

std::string Log(const CsvFormat& format, int rows) {
    std::string text = CsvHeader(format);
    for (int index = 0; index < rows; ++index) {
        text += CsvRow(format, Row(index, index == 700 ? "heater on; \"50 %\"" : ""));
    }
    return text;
}

QString Write(const QTemporaryDir& folder, const std::string& text) {
    const QString path = folder.filePath("log.csv");
    std::ofstream(path.toStdString(), std::ios::binary) << text;
    return path;
}

int NotBreaks(const QCPGraph& graph) {
    int count = 0;
    for (auto point = graph.data()->constBegin(); point != graph.data()->constEnd(); ++point) {
        if (!std::isnan(point->value)) ++count;
    }
    return count;
}

QStringList ItemTexts(const QCustomPlot& plot) {
    QStringList texts;
    for (int index = 0; index < plot.itemCount(); ++index) {
        if (auto* text = qobject_cast<QCPItemText*>(plot.item(index))) texts << text->text();
    }
    return texts;
}

AdcChartWindow* Opened(const QString& path) {
    QPointer<AdcChartWindow> chart = AdcChartWindow::OpenLog(path);
    EXPECT_TRUE(testing::WaitFor([&] { return !chart || !chart->Loading(); }));
    QApplication::processEvents();
    return chart;
}

struct KindRow {
    const char* name;
    CsvFormat format;
};

class OpenLogTest : public ::testing::TestWithParam<KindRow> {
  protected:
    testing::ProgramHome home;
    testing::MessageBoxWatcher boxes;
    QTemporaryDir folder;
};

// A log of 2,000 readings drawn whole, a pixel column's extent each, and its marker with its
// note; zoomed to 3 s, the single readings.
TEST_P(OpenLogTest, ShowsTheWholeLogWithItsMarkers) {
    QPointer<AdcChartWindow> chart = Opened(Write(folder, Log(GetParam().format, 2000)));
    ASSERT_TRUE(chart);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(chart->windowTitle(), "График АЦП — log.csv");
    EXPECT_EQ(chart->SpanList->currentText(), "Вся запись");
    const QCPRange time = chart->Plot->xAxis->range();
    EXPECT_DOUBLE_EQ(time.lower, 1'772'363'109.0);
    EXPECT_NEAR(time.upper, 1'772'363'109.0 + 199.9, 1e-6);
    const int drawn = NotBreaks(*chart->Plot->graph(3));
    EXPECT_GT(drawn, 0);
    EXPECT_LE(drawn, 2 * chart->Plot->width()) << "at most two a pixel column";
    EXPECT_EQ(ItemTexts(*chart->Plot),
              GetParam().format.notes ? QStringList{"heater on; \"50 %\""} : QStringList{});

    chart->Plot->xAxis->setRange(time.lower + 10.0, time.lower + 13.0);
    EXPECT_EQ(NotBreaks(*chart->Plot->graph(3)), 30 + 2) << "the readings, one each side";
    chart->close();
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpenLogTest,
                         ::testing::Values(KindRow{"cli_rfc4180", {',', ".", false, false}},
                                           KindRow{"cli_spreadsheet", {';', ",", false, false}},
                                           KindRow{"cli_registers", {',', ".", true, false}},
                                           KindRow{"recording", {';', ",", false, true}}),
                         RowName<KindRow>);

struct DamageRow {
    const char* name;
    std::string text;
    QString message;  // %1: the file
    bool shown;
};

std::string CutLog() {
    std::string text = Log({',', ".", false, false}, 100);
    text.resize(text.size() - 30);
    return text;
}

class DamagedLogTest : public ::testing::TestWithParam<DamageRow> {
  protected:
    testing::ProgramHome home;
    testing::MessageBoxWatcher boxes;
    QTemporaryDir folder;
};

TEST_P(DamagedLogTest, SaysWhereAndShowsOnlyWholeRows) {
    const QString path = Write(folder, GetParam().text);
    QPointer<AdcChartWindow> chart = Opened(path);
    EXPECT_EQ(boxes.Texts(), QStringList{GetParam().message.arg(QDir::toNativeSeparators(path))});
    QApplication::processEvents();
    EXPECT_EQ(chart && chart->isVisible(), GetParam().shown);
    if (chart && GetParam().shown) {
        chart->Plot->xAxis->setRange(0, 2e9);
        EXPECT_EQ(NotBreaks(*chart->Plot->graph(0)), 99) << "the whole rows before the cut";
        chart->close();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedLogTest,
    ::testing::Values(
        DamageRow{"cut_last_row", CutLog(),
                  "Файл %1 повреждён в строке 101: строка оборвана. Показаны строки до неё.", true},
        DamageRow{"not_a_log", "name,value\r\n1,2\r\n",
                  "Файл %1 — не журнал показаний АЦП (строка 1).", false}),
    RowName<DamageRow>);

// A log that comes slowly through a pipe: the box comes up over the window, which stays
// responsive; its cancel button ends the reading once the next piece arrives, and the window
// closes without a word and without the part read.
TEST(OpenLogCancelTest, TheBoxCancelsTheReadingAndTheWindowCloses) {
    testing::ProgramHome home;
    testing::MessageBoxWatcher boxes;
    QTemporaryDir folder;
    const QString path = folder.filePath("slow.csv");
    ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    QPointer<AdcChartWindow> chart = AdcChartWindow::OpenLog(path);
    // Opening for writing waits for the reading end, which the worker opens.
    std::ofstream pipe(path.toStdString(), std::ios::binary);
    const CsvFormat format = CsvFormatForDecimal(",");
    pipe << Log(format, 500) << std::flush;
    ProgressBox* box = nullptr;
    ASSERT_TRUE(testing::WaitFor([&] {
        box = chart->findChild<ProgressBox*>();
        return box != nullptr && box->isVisible();
    }));
    EXPECT_TRUE(chart->Loading());
    box->findChild<QPushButton*>()->click();
    pipe << CsvRow(format, Row(500)) << std::flush;
    pipe.close();
    EXPECT_TRUE(testing::WaitFor([&] { return chart.isNull(); }));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Answers the next input box with the text; answered is set then.
void AnswerInput(const QString& text, bool& answered) {
    answered = false;
    auto* look = new QTimer;
    look->setInterval(5);
    QObject::connect(look, &QTimer::timeout, [look, text, &answered] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        look->deleteLater();
        dialog->setTextValue(text);
        dialog->accept();
        answered = true;
    });
    look->start();
}

// In the real window against kelvo-sim: a marker set with the button or with Ctrl+M goes on
// the next reading, drawn on the chart, and while a recording runs into that row's note; "Вся
// запись" comes with the recording's readings and shows its markers, as the file does when
// opened.
TEST(WholeRecordingTest, MarkersGoIntoTheRecordingAndComeBackWhenOpened) {
    testing::ProgramHome home;
    testing::MessageBoxWatcher boxes;
    QTemporaryDir folder;
    testing::SimulatorProcess sim(KELVO_SIM_PATH, 1);
    testing::WriteSettings(home, "[General]\nPort=COM1\n");
    TfrmMain window;
    window.Timer->stop();
    window.show();
    window.ShowAdcChart();
    AdcChartWindow& chart = *window.AdcChart;
    const auto tick = [&] {
        window.TimerTimer(&window);
        QApplication::processEvents();  // the chart's redraw
    };
    EXPECT_EQ(chart.SpanList->count(), 3);
    bool answered = false;
    AnswerInput("before", answered);
    chart.MarkButton->click();
    ASSERT_TRUE(answered);
    EXPECT_EQ(ItemTexts(*chart.Plot), QStringList());  // until the next reading
    tick();
    EXPECT_EQ(ItemTexts(*chart.Plot), QStringList{"before"});

    const QString path = folder.filePath("run.csv");
    ASSERT_EQ(window.Recording->Start(path), std::nullopt);
    tick();
    EXPECT_EQ(chart.SpanList->count(), 4);
    AnswerInput("heater on", answered);
    chart.MarkButton->click();
    ASSERT_TRUE(answered);
    tick();
    tick();
    chart.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
    AnswerInput("", answered);
    QTest::keyClick(&chart, Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(testing::WaitFor([&] { return answered; }));
    tick();
    EXPECT_EQ(ItemTexts(*chart.Plot), (QStringList{"before", "heater on", "#3"}));
    chart.SpanList->setCurrentIndex(3);
    QApplication::processEvents();
    EXPECT_EQ(NotBreaks(*chart.Plot->graph(0)), 4);
    EXPECT_EQ(ItemTexts(*chart.Plot), (QStringList{"heater on", "#3"}));
    window.Recording->Stop();

    std::ifstream file(path.toStdString(), std::ios::binary);
    std::vector<std::string> notes;
    for (std::string line; std::getline(file, line);) {
        line.pop_back();  // CR
        notes.push_back(line.substr(line.rfind(';') + 1));
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"note", "", "heater on", "", "#3"}));
    QPointer<AdcChartWindow> opened = Opened(path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(ItemTexts(*opened->Plot), (QStringList{"heater on", "#3"}));
    opened->close();
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Over known readings, ADC0 rising from 0 to 4 V and ADC1 at half of it: with ADC0 on X, ADC1 is
// a line of slope one half and ADC0's own curve is not drawn; a typed scale holds the volts
// typed, in the regional form, and one that is no range leaves the scale automatic.
TEST(XyAndScaleTest, ChannelsAgainstAChannelAndATypedScale) {
    testing::ProgramHome home;
    AdcHistory history;
    const auto now = steady_clock::now();
    for (int index = 0; index <= 40; ++index) {
        AdcReading reading;
        reading.taken = now - seconds(40 - index);
        reading.volts = {index * 0.1F, index * 0.05F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F, 1.1F};
        reading.reference = 5.0F;
        history.Add(reading);
    }
    AdcChartWindow chart(history);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    chart.XList->setCurrentIndex(1);  // ADC0
    std::vector<const QCPCurve*> curves;
    for (int index = 0; index < chart.Plot->plottableCount(); ++index) {
        if (auto* curve = qobject_cast<QCPCurve*>(chart.Plot->plottable(index))) {
            curves.push_back(curve);
        }
    }
    ASSERT_EQ(curves.size(), 8U);
    EXPECT_FALSE(curves[0]->visible());
    EXPECT_TRUE(curves[1]->visible());
    EXPECT_FALSE(chart.Plot->graph(1)->visible()) << "the time view's line";
    ASSERT_EQ(curves[1]->data()->size(), 41);
    for (auto point = curves[1]->data()->constBegin(); point != curves[1]->data()->constEnd();
         ++point) {
        EXPECT_NEAR(point->value, point->key / 2, 1e-6);
    }
    EXPECT_LT(chart.Plot->xAxis->range().lower, 0.0);
    EXPECT_GT(chart.Plot->xAxis->range().upper, 4.0);
    EXPECT_EQ(chart.Plot->xAxis->label(), "ADC0, В");

    const QString mark = QLocale::system().decimalPoint();
    chart.ScaleList->setCurrentIndex(2);
    chart.ScaleFrom->setText("0" + mark + "5");
    chart.ScaleTo->setText("1" + mark + "5");
    EXPECT_EQ(chart.Plot->yAxis->range(), QCPRange(0.5, 1.5));
    chart.XList->setCurrentIndex(0);
    EXPECT_EQ(chart.Plot->yAxis->range(), QCPRange(0.5, 1.5)) << "in the time view too";
    EXPECT_TRUE(chart.Plot->graph(1)->visible());
    chart.ScaleTo->setText("0");
    EXPECT_NE(chart.Plot->yAxis->range(), QCPRange(0.5, 1.5)) << "no range: automatic";
}

}  // namespace
}  // namespace kelvo
