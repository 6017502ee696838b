// The main window's cost on top of the line: refreshing the register panel (96 bit boxes, 12
// labels), the ADC panel (16 fields) and a whole poll tick in the real TfrmMain against the
// simulated board, each followed by the repaint the event loop would do. Beside them the bare
// board reads, so that the difference is what the widgets cost.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "adc_chart_window.h"
#include "qcustomplot.h"

#include "bench_board.h"
#include "board.h"
#include "main_window.h"
#include "polling_limits.h"
#include "port_session.h"
#include "resident_memory.h"
#include "voltages.h"
#include "window_benchmarks.h"
#include "window_test_support.h"

namespace kelvo::bench {
namespace {

// The window, shown, on the fast board; benchmarks move it to the port they measure. Its own
// timer is stopped so that only the benchmark drives it.
struct Bench {
    Bench() {
        testing::WriteSettings(home, "[General]\nPort=" + PortName(false) + "\n");
        window = std::make_unique<TfrmMain>();
        window->Timer->stop();
        window->show();
        QApplication::processEvents();
    }
    testing::ProgramHome home;
    SimulatedBoards boards;
    std::unique_ptr<TfrmMain> window;
};

// Made on first use, ended by main while the application object still exists.
std::unique_ptr<Bench>& TheBench() {
    static std::unique_ptr<Bench> bench;
    return bench;
}

TfrmMain& Window(bool line_speed) {
    std::unique_ptr<Bench>& bench = TheBench();
    if (!bench) bench = std::make_unique<Bench>();
    bench->window->PortName = QString::fromStdString(PortName(line_speed));
    return *bench->window;
}

void Measure(benchmark::State& state, void (*work)(TfrmMain&)) {
    const bool line_speed = state.range(0) != 0;
    TfrmMain& window = Window(false);
    const double line_seconds = ReplyLineSeconds([&] { work(window); });
    Window(line_speed);
    MeasureAgainstLine(state, line_speed, line_seconds, [&] {
        work(window);
        QApplication::processEvents();
    });
}

void UpdatePorts(benchmark::State& state) {
    Measure(state, [](TfrmMain& window) { window.UpdatePorts(); });
}
void UpdateAdc(benchmark::State& state) {
    Measure(state, [](TfrmMain& window) { window.UpdateAdc(); });
}
void TimerTick(benchmark::State& state) {
    Measure(state, [](TfrmMain& window) { window.TimerTimer(window.Timer); });
}
void ReadPortsOnly(benchmark::State& state) {
    Measure(state, [](TfrmMain& window) {
        RegisterRun port_run{}, ddr_run{}, pin_run{};
        WithPort(window.PortName,
                 [&](ComPort& port) { BoardReadPorts(port, port_run, ddr_run, pin_run); });
    });
}
void ReadAdcOnly(benchmark::State& state) {
    Measure(state, [](TfrmMain& window) {
        AdcValues codes{};
        WithPort(window.PortName, [&](ComPort& port) { BoardReadAdc(port, codes); });
    });
}

#define KELVO_WINDOW_BENCHMARK(name)    \
    BENCHMARK(name)                     \
        ->ArgName("line_speed")         \
        ->Arg(0)                        \
        ->Arg(1)                        \
        ->Unit(benchmark::kMillisecond) \
        ->UseRealTime()
KELVO_WINDOW_BENCHMARK(ReadPortsOnly);
KELVO_WINDOW_BENCHMARK(UpdatePorts);
KELVO_WINDOW_BENCHMARK(ReadAdcOnly);
KELVO_WINDOW_BENCHMARK(UpdateAdc);
KELVO_WINDOW_BENCHMARK(TimerTick);

// The window left alone with its own timer polling every 100 ms, the shortest period, for a
// few seconds of the event loop: the CPU share of the process, and the ticks that ran.
void IdlePolling100ms(benchmark::State& state) {
    TfrmMain& window = Window(state.range(0) != 0);
    int ticks = 0;
    const QMetaObject::Connection counting =
        QObject::connect(window.Timer, &QTimer::timeout, [&] { ++ticks; });
    constexpr int kSeconds = 5;
    double cpu_share = 0;
    for (auto _ : state) {
        // A new text runs the field's handler, which starts the timer; clearing it stops it.
        window.EditPeriod->setText(QStringLiteral("100"));
        const std::clock_t cpu = std::clock();
        QTest::qWait(kSeconds * 1000);
        cpu_share = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC / kSeconds;
        window.EditPeriod->clear();
    }
    QObject::disconnect(counting);
    state.counters["cpu_%"] = cpu_share * 100;
    state.counters["ticks"] = ticks;
}
BENCHMARK(IdlePolling100ms)
    ->ArgName("line_speed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The chart window's size, the same whatever size it opens at, so that figures compare.
constexpr QSize kChartSize(1040, 600);

// An hour of readings at the shortest period, made as polling makes them, ending now.
void FillAnHour(TfrmMain& window) {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    const int readings = 3600 * 1000 / kShortestPollingMs;
    for (int i = 0; i < readings; ++i) {
        AdcReading reading;
        reading.taken = now - milliseconds((readings - i) * kShortestPollingMs);
        reading.wall = system_clock::now();
        for (int channel = 0; channel < 8; ++channel) {
            reading.codes[channel] = static_cast<std::uint16_t>((i * (channel + 1)) % 1024);
            reading.volts[channel] = AdcVolts(reading.codes[channel], 5.0F);
        }
        reading.reference = 5.0F;
        window.AdcReadings.Add(reading);
    }
}

// The window's whole tick (line timing off) with the ADC chart closed (0), open over a full
// hour of readings at 100 ms (1), open while paused and zoomed in (2), and open over the hour
// with its whole span shown, "1 ч" (3): the CPU a tick,
// the chart's redraws a tick, and the memory the open chart took over a full ring.
void TickWithChart(benchmark::State& state) {
    TfrmMain& window = Window(false);
    // The timer runs, as polling does, so that the readings join into lines; its period is
    // longer than the run, so that only the benchmark ticks.
    window.Timer->start(24 * 3600 * 1000);
    const int mode = static_cast<int>(state.range(0));
    if (mode == 0) delete window.AdcChart.data();
    if (mode == 1) {
        delete window.AdcChart.data();
        FillAnHour(window);
        QApplication::processEvents();
        const double before = ResidentBytes();
        window.ShowAdcChart();
        window.AdcChart->resize(kChartSize);
        QApplication::processEvents();
        state.counters["chart_MiB"] = (ResidentBytes() - before) / (1024.0 * 1024.0);
    }
    if (mode == 2) {
        // Open already when the cases run in order; run alone, it opens over an hour here.
        if (!window.AdcChart) {
            FillAnHour(window);
            window.ShowAdcChart();
        }
        window.AdcChart->PauseBox->setChecked(true);
        window.AdcChart->Plot->xAxis->scaleRange(0.25);
        window.AdcChart->Plot->replot();
        QApplication::processEvents();
    }
    if (mode == 3) {
        delete window.AdcChart.data();
        FillAnHour(window);
        window.ShowAdcChart();
        window.AdcChart->resize(kChartSize);
        window.AdcChart->SpanList->setCurrentIndex(2);
        QApplication::processEvents();
    }
    int redraws = 0;
    QMetaObject::Connection counting;
    if (window.AdcChart) {
        counting =
            QObject::connect(window.AdcChart->Plot, &QCustomPlot::afterReplot, [&] { ++redraws; });
    }
    const std::clock_t cpu = std::clock();
    for (auto _ : state) {
        window.TimerTimer(window.Timer);
        QApplication::processEvents();
    }
    const double ticks = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_tick"] =
        static_cast<double>(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC / ticks;
    state.counters["redraws_per_tick"] = redraws / ticks;
    QObject::disconnect(counting);
    if (mode >= 2) delete window.AdcChart.data();
    window.Timer->stop();
}
BENCHMARK(TickWithChart)
    ->ArgName("chart")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
    return kelvo::bench::RunWindowBenchmarks(argc, argv, [] { kelvo::bench::TheBench().reset(); });
}
