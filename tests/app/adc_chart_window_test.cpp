// The ADC chart's window over known readings, with no board: what it draws of them, and the
// files it writes of them through its buttons, whole or not at all.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "adc_chart_window.h"
#include "colour_pixels.h"
#include "file_size_limit.h"
#include "qcustomplot.h"
#include "table_rows.h"
#include "time_zone_scope.h"
#include "window_test_support.h"

namespace kelvo {
namespace {

using namespace std::chrono;
using Clock = steady_clock;

// A reading so long before now, every channel at the volts given, with its codes under a
// reference of 5 V.
AdcReading ReadingBefore(Clock::duration ago, const std::array<float, 8>& volts) {
    AdcReading reading;
    reading.taken = Clock::now() - ago;
    reading.reference = 5.0F;
    reading.volts = volts;
    for (std::size_t channel = 0; channel < volts.size(); ++channel) {
        reading.codes[channel] = static_cast<std::uint16_t>(volts[channel] / 5.0F * 1023.0F);
    }
    return reading;
}

// ADC0 at the volts given, ADC4 at 2,5 V, ADC7 at 1,1 V and the others at 0 V.
std::array<float, 8> Volts(float adc0) {
    return {adc0, 0.0F, 0.0F, 0.0F, 2.5F, 0.0F, 0.0F, 1.1F};
}

testing::Rgb Colour(const QColor& colour) {
    return {colour.red(), colour.green(), colour.blue()};
}

// A channel's line colour, as the chart draws it.
testing::Rgb LineColour(const AdcChartWindow& chart, int channel) {
    return Colour(chart.Plot->graph(channel)->pen().color());
}

// Pixels of the colour in a rectangle of the picture. The chart's lines are antialiased: a
// line 1,5 pixels wide leaves at least three quarters of its colour in one pixel of each
// column, which the tolerance takes in for every channel's colour on white.
int PixelsNear(const QImage& picture, const QRect& rect, const testing::Rgb& colour) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const QRect inside = rect.intersected(rgb.rect());
    return testing::PixelsNear(
        rgb.constBits(), static_cast<std::size_t>(rgb.bytesPerLine()),
        {inside.left(), inside.top(), inside.right() + 1, inside.bottom() + 1}, colour, 120);
}

// The graph that draws a channel's readings as dots: no line, a scatter in its colour.
const QCPGraph* DotsOf(const AdcChartWindow& chart, int channel) {
    for (int index = 0; index < chart.Plot->graphCount(); ++index) {
        const QCPGraph* graph = chart.Plot->graph(index);
        if (graph->lineStyle() == QCPGraph::lsNone &&
            graph->scatterStyle().shape() != QCPScatterStyle::ssNone &&
            graph->scatterStyle().pen().color() == chart.Plot->graph(channel)->pen().color()) {
            return graph;
        }
    }
    return nullptr;
}

class AdcChartWindowTest : public ::testing::Test {
  protected:
    // The chart shown on the screen, as the user sees it.
    AdcChartWindow& Show() {
        chart = std::make_unique<AdcChartWindow>(history);
        chart->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
        return *chart;
    }

    // The new readings on the chart, as the main window tells it of them.
    void Redraw() {
        chart->HistoryChanged();
        QApplication::processEvents();
    }

    testing::ProgramHome home;  // where Qt's file dialog keeps its settings
    AdcHistory history;
    std::unique_ptr<AdcChartWindow> chart;
};

// A line of one point draws nothing: a reading with a break on either side shows as a dot.
TEST_F(AdcChartWindowTest, AReadingWithNoNeighbourShowsAsADot) {
    history.Add(ReadingBefore(seconds(40), Volts(1.0F)));
    history.Add(ReadingBefore(seconds(39), Volts(1.0F)));
    history.Break();
    const AdcReading lone = ReadingBefore(seconds(20), Volts(3.0F));
    history.Add(lone);
    history.Break();
    history.Add(ReadingBefore(seconds(5), Volts(2.0F)));
    history.Add(ReadingBefore(seconds(4), Volts(2.0F)));
    AdcChartWindow& shown = Show();

    const QImage picture = shown.Plot->toPixmap().toImage();
    const double seconds_from_now = duration<double>(Clock::now() - lone.taken).count();
    const QPoint at(static_cast<int>(shown.Plot->xAxis->coordToPixel(
                        shown.Plot->xAxis->range().upper - seconds_from_now)),
                    static_cast<int>(shown.Plot->yAxis->coordToPixel(3.0)));
    EXPECT_GE(PixelsNear(picture, QRect(at - QPoint(5, 5), QSize(11, 11)), LineColour(shown, 0)),
              12)
        << "ADC0's lone reading at 3 V is seen";

    const QCPGraph* dots = DotsOf(shown, 0);
    ASSERT_NE(dots, nullptr);
    ASSERT_EQ(dots->data()->size(), 1);
    EXPECT_EQ(dots->data()->constBegin()->value, 3.0);
}

// The newest reading after a break is a dot while it stands alone, from the moment it is made,
// and part of a line once the next one joins it.
TEST_F(AdcChartWindowTest, TheNewestReadingIsADotUntilTheNextJoinsIt) {
    history.Add(ReadingBefore(seconds(10), Volts(1.0F)));
    history.Add(ReadingBefore(seconds(9), Volts(1.0F)));
    history.Break();
    history.Add(ReadingBefore(seconds(3), Volts(2.0F)));
    AdcChartWindow& shown = Show();
    const QCPGraph* dots = DotsOf(shown, 0);
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->data()->size(), 1) << "alone for now";

    history.Add(ReadingBefore(seconds(2), Volts(2.0F)));
    Redraw();
    EXPECT_EQ(dots->data()->size(), 0) << "joined";

    history.Break();
    history.Add(ReadingBefore(seconds(1), Volts(4.0F)));
    history.Break();
    Redraw();
    ASSERT_EQ(dots->data()->size(), 1);
    EXPECT_EQ(dots->data()->constBegin()->value, 4.0);

    shown.ChannelBoxes[0]->setChecked(false);
    EXPECT_FALSE(dots->visible()) << "hidden with its line";
}

// The chart's lines are in the picture it saves, in their colours, right of the legend.
TEST_F(AdcChartWindowTest, ThePngHoldsTheLinesAsShown) {
    for (int second = 50; second > 0; --second) {
        history.Add(ReadingBefore(seconds(second), Volts(1.0F)));
    }
    AdcChartWindow& shown = Show();
    QTemporaryDir folder;
    const QString path = folder.filePath("adc.png");
    ASSERT_TRUE(shown.SavePng(path));

    const QImage picture(path);
    EXPECT_EQ(picture.size(), shown.Plot->size());
    QRect plot_area = shown.Plot->axisRect()->rect();
    plot_area.setLeft(plot_area.center().x());
    for (const int channel : {0, 4, 7}) {
        EXPECT_GT(PixelsNear(picture, plot_area, LineColour(shown, channel)), 100)
            << "ADC" << channel;
    }
}

// Known readings written out as the chart saves them under a comma locale, local time in UTC.
// Under another locale the same text holds that locale's decimal mark, with commas between the
// fields unless the mark is a comma.
TEST_F(AdcChartWindowTest, TheCsvOfKnownReadingsIsWrittenOutWithTheRegionalMark) {
    const testing::TimeZoneScope zone("UTC0");
    const sys_days day = year{2026} / 3 / 1;
    AdcReading first;
    first.wall = day + hours(11) + minutes(5) + seconds(9) + milliseconds(42);
    first.codes = {0, 1, 512, 1023, 4, 5, 6, 225};
    first.volts = {0.0F, 0.0049F, 2.5F, 4.996F, 0.0196F, 0.0244F, 0.0293F, 1.0996F};
    AdcReading second;
    second.wall = day + hours(11) + minutes(5) + seconds(10) + milliseconds(142);
    second.codes = {1023, 512, 0, 0, 0, 0, 0, 440};
    second.volts = {2.56F, 1.28F, 0.0F, 0.0F, 0.0F, 0.0F, 12345.0F, 1.1F};
    history.Add(first);
    history.Add(second);
    std::string expected =
        "time;ADC0;ADC1;ADC2;ADC3;ADC4;ADC5;ADC6;ADC7;"
        "ADC0_V;ADC1_V;ADC2_V;ADC3_V;ADC4_V;ADC5_V;ADC6_V;ADC7_V\r\n"
        "2026-03-01T11:05:09,042+00:00;0;1;512;1023;4;5;6;225;"
        "0,00;0,00;2,50;5,00;0,02;0,02;0,03;1,10\r\n"
        "2026-03-01T11:05:10,142+00:00;1023;512;0;0;0;0;0;440;"
        "2,56;1,28;0,00;0,00;0,00;0,00;1,235E4;1,10\r\n";
    const std::string mark = QLocale::system().decimalPoint().toStdString();
    if (mark != ",") {
        for (std::size_t at = expected.find(','); at != std::string::npos;
             at = expected.find(',', at + mark.size())) {
            expected.replace(at, 1, mark);
        }
        std::replace(expected.begin(), expected.end(), ';', ',');
    }

    AdcChartWindow shown(history);
    QTemporaryDir folder;
    const QString path = folder.filePath("adc.csv");
    ASSERT_TRUE(shown.SaveCsv(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), expected) << "the regional mark is \"" << mark << '"';
}

struct FailedSaveRow {
    const char* name;
    QPushButton* AdcChartWindow::*button;
    const char* file;
};

class AdcChartFailedSaveTest : public AdcChartWindowTest,
                               public ::testing::WithParamInterface<FailedSaveRow> {};

TEST_P(AdcChartFailedSaveTest, AFileNotWrittenWholeLeavesTheOldOneAndIsSaid) {
    for (int second = 20; second > 0; --second) {
        history.Add(ReadingBefore(seconds(second), Volts(1.0F)));
    }
    AdcChartWindow& shown = Show();
    QTemporaryDir folder;
    const QString path = folder.filePath(GetParam().file);
    const QByteArray old_text = "the file that was there\n";
    {
        QFile old_file(path);
        ASSERT_TRUE(old_file.open(QIODevice::WriteOnly));
        ASSERT_EQ(old_file.write(old_text), old_text.size());
    }
    testing::MessageBoxWatcher boxes;

    testing::AnswerSaveDialog(path);
    {
        const testing::FileSizeLimit limit(16);
        (shown.*GetParam().button)->click();
    }

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old_text);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Не удалось записать файл %1.").arg(path)});
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{GetParam().file})
        << "nothing half-written is left beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Files, AdcChartFailedSaveTest,
    ::testing::Values(FailedSaveRow{"csv", &AdcChartWindow::SaveCsvButton, "adc.csv"},
                      FailedSaveRow{"png", &AdcChartWindow::SavePngButton, "adc.png"}),
    RowName<FailedSaveRow>);

}  // namespace
}  // namespace kelvo
