#pragma once

#include <optional>
#include <string>

#include "firmware.h"
#include "sim_options.h"

namespace kelvo::sim {

// Where the board can be reached right now.
struct LineStatus {
    std::string device;      // empty while the port has vanished
    std::string link;        // the COMn link, if any
    std::string conditions;  // line speed and faults in force, or empty
};

// The board as a screenful of text: LCD, LEDs, DAC, ADC, registers, clock, last commands.
std::string RenderBoard(const Firmware& firmware, const LineStatus& line, TimePoint now);

// One journal entry as a line: seconds since power-on and what happened.
std::string JournalLine(const JournalEntry& entry, TimePoint power_on);

// "line speed 19200 baud, first reply byte 150 ms late", or empty when nothing is set.
std::string DescribeConditions(const SimOptions& options);

}  // namespace kelvo::sim
