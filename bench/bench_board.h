#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "config_home.h"
#include "serial_journal.h"
#include "simulator_process.h"

namespace kelvo::bench {

// Ports that lead to the simulated board: one answering as fast as the pty allows, one
// sending every byte in its time at 19200 baud.
inline constexpr int kFastPort = 1;
inline constexpr int kLineSpeedPort = 2;

// Two kelvo-sim processes linked as ports of the current config home (a throw-away one, made
// before this) for the whole run.
class SimulatedBoards {
  public:
    SimulatedBoards()
        : fast_(KELVO_SIM_PATH, kFastPort, {"--quiet"}),
          line_speed_(KELVO_SIM_PATH, kLineSpeedPort, {"--quiet", "--line-speed"}) {}

  private:
    testing::SimulatorProcess fast_;
    testing::SimulatorProcess line_speed_;
};

inline std::string PortName(bool line_speed) {
    return "COM" + std::to_string(line_speed ? kLineSpeedPort : kFastPort);
}

// A byte at 19200 baud 8N1: a start bit, eight data bits and a stop bit.
inline constexpr double kByteSeconds = 10.0 / 19200.0;

// The line time of the bytes the board sends while the work runs once, counted through the
// serial journal.
inline double ReplyLineSeconds(const std::function<void()>& work) {
    testing::SerialJournal journal;
    work();
    std::size_t bytes = 0;
    for (const auto& opening : journal.Openings()) bytes += opening.read.size();
    return static_cast<double>(bytes) * kByteSeconds;
}

// Runs the work as the benchmark's loop and reports the program's cost against the line time
// of its replies: with the line off the whole time is cost; with it on, what goes beyond the
// line time. cost/line is that cost over the line time.
inline void MeasureAgainstLine(benchmark::State& state, bool line_speed, double line_seconds,
                               const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double seconds = elapsed.count() / static_cast<double>(state.iterations());
    const double cost = line_speed ? seconds - line_seconds : seconds;
    state.SetLabel(line_speed ? "line speed on" : "line speed off");
    state.counters["line_ms"] = line_seconds * 1e3;
    state.counters["cost/line"] = cost / line_seconds;
}

}  // namespace kelvo::bench
