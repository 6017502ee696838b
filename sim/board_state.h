#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "board_vocabulary.h"

namespace kelvo::sim {

using Bytes = std::vector<std::uint8_t>;
using SimClock = std::chrono::steady_clock;
using TimePoint = SimClock::time_point;

// One register of each of the ports B, C, D and E, in that order.
using PortRun = std::array<std::uint8_t, 4>;
enum PortIndex { kPortB = 0, kPortC = 1, kPortD = 2, kPortE = 3 };

struct DacSetting {
    std::uint8_t mode = kDacOff;
    std::uint8_t minimum = 0;
    std::uint8_t maximum = 0;
    TimePoint since{};  // waveforms start at their minimum when set
};

// The time of day the PC gave with "T", kept ticking from the moment it arrived.
struct BoardClock {
    std::uint32_t seconds_at_set = 0;
    TimePoint set_at{};
};

// Everything the board remembers. Texts are Windows-1251 bytes, as on the wire.
struct BoardState {
    TimePoint power_on{};
    std::string identity;
    std::string crystal;
    PortRun port{};
    PortRun ddr{};
    AdcReference reference = AdcReference::kAref;
    DacSetting dac;
    std::array<std::string, 2> lcd;
    int lcd_dropped_lines = 0;  // lines after the second that the display had no row for
    BoardClock clock;
    int quits = 0;
};

// Seconds since local midnight shown by the board's clock at the given moment.
std::uint32_t ClockSecondsOfDay(const BoardClock& clock, TimePoint now);

// Seconds since power-on, the time base of the board's moving signals.
double SecondsSincePowerOn(const BoardState& state, TimePoint now);

}  // namespace kelvo::sim
