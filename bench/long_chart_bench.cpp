// The chart of a whole recording and the recording itself, with no board: a saved log of a day
// at the fastest period (864,000 readings of eight channels) and of a week at 1 s (604,800)
// opened in a chart window, the time to read it, the memory it holds and the time a redraw
// takes at full length and zoomed in; and a million readings recorded, the CPU each costs and
// the memory the recording grows by beyond its chart's envelopes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTest>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "adc_chart_window.h"
#include "adc_recording.h"
#include "csv_rows.h"
#include "qcustomplot.h"
#include "resident_memory.h"
#include "window_benchmarks.h"

namespace kelvo::bench {
namespace {

AdcReading Reading(int index, std::chrono::milliseconds period) {
    AdcReading reading;
    reading.wall =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'772'363'109)) + period * index;
    reading.taken = std::chrono::steady_clock::now();
    for (int channel = 0; channel < 8; ++channel) {
        const double phase = index * 0.001 * (channel + 1);
        reading.volts[channel] = static_cast<float>(2.5 + 2.0 * std::sin(phase));
        reading.codes[channel] = static_cast<std::uint16_t>(reading.volts[channel] / 5.0 * 1023);
    }
    reading.reference = 5.0F;
    return reading;
}

// A log as the window records it, spreadsheet form; made once per size.
QString LogFile(int readings, std::chrono::milliseconds period) {
    const QString path = QDir::temp().filePath(
        QStringLiteral("kelvo-bench-%1-%2.csv").arg(readings).arg(period.count()));
    if (QFileInfo::exists(path)) return path;
    CsvFormat format = CsvFormatForDecimal(",");
    format.notes = true;
    std::ofstream file(path.toStdString(), std::ios::binary);
    file << CsvHeader(format);
    for (int index = 0; index < readings; ++index) {
        const AdcReading reading = Reading(index, period);
        file << CsvRow(
            format,
            LogRow{
                reading.wall, reading.codes, reading.volts, {}, index % 36000 == 0 ? "hour" : ""});
    }
    return path;
}

// Arguments: readings, period in ms.
void OpenAndRedraw(benchmark::State& state) {
    const int readings = static_cast<int>(state.range(0));
    const std::chrono::milliseconds period(state.range(1));
    const QString path = LogFile(readings, period);
    const double before = ResidentBytes();
    const auto started = std::chrono::steady_clock::now();
    AdcChartWindow* chart = AdcChartWindow::OpenLog(path);
    chart->resize(1200, 700);
    while (chart->Loading()) QTest::qWait(5);
    const double open_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    QApplication::processEvents();
    state.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
    state.counters["open_s"] = open_s;
    state.counters["held_MiB"] = (ResidentBytes() - before) / (1024.0 * 1024.0);
    const QCPRange whole = chart->Plot->xAxis->range();
    double zoomed_ms = 0;
    int zooms = 0;
    for (auto _ : state) {
        // A redraw of the whole length: the envelopes of every column drawn anew.
        chart->Plot->xAxis->setRange(whole.lower, whole.upper + 1e-3 * (zooms % 2));
        chart->Plot->replot();
        // Zoomed in to a minute: single readings.
        state.PauseTiming();
        const auto zoom_start = std::chrono::steady_clock::now();
        chart->Plot->xAxis->setRange(whole.center(), whole.center() + 60);
        chart->Plot->replot();
        zoomed_ms +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - zoom_start)
                .count();
        ++zooms;
        state.ResumeTiming();
    }
    state.counters["zoomed_redraw_ms"] = zoomed_ms / zooms;
    // The drawing alone, the points of the whole length already made.
    chart->Plot->xAxis->setRange(whole);
    const auto drawing = std::chrono::steady_clock::now();
    for (int draw = 0; draw < 10; ++draw) chart->Plot->replot();
    state.counters["draw_only_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawing)
            .count() /
        10;
    for (int channel = 1; channel < 8; ++channel) chart->ChannelBoxes[channel]->setChecked(false);
    const auto one = std::chrono::steady_clock::now();
    for (int draw = 0; draw < 10; ++draw) chart->Plot->replot();
    state.counters["draw_adc0_only_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - one).count() /
        10;
    chart->ChannelBoxes[0]->setChecked(false);
    const auto none = std::chrono::steady_clock::now();
    for (int draw = 0; draw < 10; ++draw) chart->Plot->replot();
    state.counters["draw_no_lines_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - none).count() /
        10;
    chart->close();
    QApplication::processEvents();
}
BENCHMARK(OpenAndRedraw)
    ->ArgNames({"readings", "period_ms"})
    ->Args({864000, 100})
    ->Args({604800, 1000})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A million readings recorded: the CPU a reading costs with a recording beside the cost of
// keeping it in the ring alone, and the memory the recording grew by beyond the envelopes.
void RecordAMillion(benchmark::State& state) {
    const QString path = QDir::temp().filePath(QStringLiteral("kelvo-bench-recording.csv"));
    AdcRecording recording;
    AdcHistory ring;
    const bool recording_on = state.range(0) != 0;
    if (recording_on && recording.Start(path)) {
        state.SkipWithError("cannot record");
        return;
    }
    const double before = ResidentBytes();
    const std::clock_t cpu = std::clock();
    int index = 0;
    for (auto _ : state) {
        ring.Add(Reading(index++, std::chrono::milliseconds(100)));
        recording.Add(ring.Newest(), ring.NewestNote());
    }
    state.counters["cpu_us_per_reading"] =
        static_cast<double>(std::clock() - cpu) * 1e6 / CLOCKS_PER_SEC / index;
    state.counters["rss_growth_MiB"] = (ResidentBytes() - before) / (1024.0 * 1024.0);
    state.counters["envelopes_MiB"] =
        static_cast<double>(recording.Readings().Bytes()) / (1024.0 * 1024.0);
    recording.Stop();
    QFile::remove(path);
}
BENCHMARK(RecordAMillion)
    ->ArgName("recording")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1000000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
    return kelvo::bench::RunWindowBenchmarks(argc, argv);
}
