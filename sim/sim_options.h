#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "transmitter.h"

namespace kelvo::sim {

struct SimOptions {
    std::optional<int> link;  // n of COMn
    bool quiet = false;
    bool line_speed = false;
    std::string identity = "KV-M simulated board 1.0";  // UTF-8 here
    std::string crystal = "16.000 MHz";
    ReplyFaults faults;
    std::optional<int> vanish_after;  // commands
    std::chrono::milliseconds return_after{2000};
    bool help = false;
};

struct ParsedSimOptions {
    std::optional<SimOptions> options;
    std::string error;  // when options is empty
};

// Reads the command line (without the program name).
ParsedSimOptions ParseSimOptions(const std::vector<std::string>& arguments);

std::string SimUsage();

}  // namespace kelvo::sim
