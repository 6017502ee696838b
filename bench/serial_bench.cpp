// The serial layer's own cost against the simulated board: opening and closing a port, and
// the board work of one poll tick, each opening as the program makes it.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_board.h"
#include "board.h"
#include "com_port.h"

namespace kelvo::bench {
namespace {

SimulatedBoards& Boards() {
    static testing::ConfigHome home;
    static SimulatedBoards boards;
    return boards;
}

template <typename Action>
void WithPort(const std::string& name, Action&& action) {
    ComPort port;
    OpenComPort(port, name);
    action(port);
    CloseComPort(port);
}

// The openings of a tick with a board answering: presence (identity), ADC, registers.
void PollTick(const std::string& name) {
    AdcValues codes{};
    RegisterRun port_run{}, ddr_run{}, pin_run{};
    WithPort(name, [](ComPort& port) { benchmark::DoNotOptimize(BoardIsPresent(port)); });
    WithPort(name, [&](ComPort& port) { BoardReadAdc(port, codes); });
    WithPort(name, [&](ComPort& port) { BoardReadPorts(port, port_run, ddr_run, pin_run); });
    benchmark::DoNotOptimize(codes);
    benchmark::DoNotOptimize(pin_run);
}

void OpenClose(benchmark::State& state) {
    Boards();
    const std::string name = PortName(false);
    for (auto _ : state) {
        ComPort port;
        benchmark::DoNotOptimize(OpenComPort(port, name));
        CloseComPort(port);
    }
}
BENCHMARK(OpenClose)->Unit(benchmark::kMicrosecond)->UseRealTime();

void Tick(benchmark::State& state) {
    Boards();
    const bool line_speed = state.range(0) != 0;
    const std::string name = PortName(line_speed);
    const double line_seconds = ReplyLineSeconds([] { PollTick(PortName(false)); });
    MeasureAgainstLine(state, line_speed, line_seconds, [&] { PollTick(name); });
}
BENCHMARK(Tick)
    ->ArgName("line_speed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace kelvo::bench

BENCHMARK_MAIN();
