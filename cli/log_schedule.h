#pragma once

#include <chrono>
#include <optional>

namespace kelvo::cli {

// When the log polls: poll k is due at start + k × period, on a steady clock, so the period
// holds over hours whatever one poll costs. A poll that overran skips the slots it covered.
// With a duration, no poll is due at or after start + duration. The caller hands in the
// clock's readings, so that a test can run hours of schedule in no time.
class LogSchedule {
  public:
    using Clock = std::chrono::steady_clock;

    LogSchedule(Clock::time_point start, std::chrono::milliseconds period,
                std::optional<std::chrono::duration<double>> duration);

    // The next poll after the one that ended at now; none once the duration is over.
    std::optional<Clock::time_point> NextAfter(Clock::time_point now);

  private:
    Clock::time_point start_;
    std::chrono::milliseconds period_;
    Clock::time_point end_;
    long long slot_ = 0;
};

}  // namespace kelvo::cli
