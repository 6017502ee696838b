/*
 * Works out poll times from the start and a slot number, not from the previous poll, so delays do
 * not add up.
 */
#include "log_schedule.h"

#include <algorithm>

namespace kelvo::cli {

LogSchedule::LogSchedule(Clock::time_point start, std::chrono::milliseconds period,
                         std::optional<std::chrono::duration<double>> duration)
    : start_(start),
      period_(period),
      end_(duration ? start + std::chrono::duration_cast<Clock::duration>(*duration)
                    : Clock::time_point::max()) {}

std::optional<LogSchedule::Clock::time_point> LogSchedule::NextAfter(Clock::time_point now) {
    const auto passed = (now - start_) / period_;
    // With a 1000 ms period and now at 2500 ms, passed is 2 and the next slot 3, at 3000 ms. slot_
    // + 1 keeps a slot from being handed out twice.
    slot_ = std::max(slot_ + 1, static_cast<long long>(passed) + 1);
    const Clock::time_point next = start_ + slot_ * period_;
    if (next >= end_) return std::nullopt;
    return next;
}

}  // namespace kelvo::cli
