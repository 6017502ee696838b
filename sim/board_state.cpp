/*
 * Derives the board's time of day and its uptime from stored moments, without any running counter.
 */
#include "board_state.h"

namespace kelvo::sim {

namespace {
constexpr std::uint32_t kSecondsPerDay = 24 * 3600;
}

std::uint32_t ClockSecondsOfDay(const BoardClock& clock, TimePoint now) {
    const auto elapsed = std::chrono::floor<std::chrono::seconds>(now - clock.set_at).count();
    const auto seconds = static_cast<std::int64_t>(clock.seconds_at_set) + elapsed;
    const auto day = static_cast<std::int64_t>(kSecondsPerDay);
    // The remainder keeps the sign of its dividend, so a day is added: -1 becomes 86399, while
    // 86410 wraps to 10.
    return static_cast<std::uint32_t>(((seconds % day) + day) % day);
}

double SecondsSincePowerOn(const BoardState& state, TimePoint now) {
    return std::chrono::duration<double>(now - state.power_on).count();
}

}  // namespace kelvo::sim
