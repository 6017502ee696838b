// The main window's cost on top of the line: refreshing the register panel (96 bit boxes, 12
// labels), the ADC panel (16 fields) and a whole poll tick in the real TfrmMain against the
// simulated board, each followed by the repaint the event loop would do. Beside them the bare
// board reads, so that the difference is what the widgets cost.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <ctime>
#include <memory>

#include "bench_board.h"
#include "board.h"
#include "main_window.h"
#include "port_session.h"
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

}  // namespace
}  // namespace kelvo::bench

int main(int argc, char** argv) {
    // No display needed; a platform chosen from outside still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    kelvo::bench::TheBench().reset();
    benchmark::Shutdown();
    return 0;
}
