#pragma once

#include <string>
#include <vector>

#include "hex_text.h"

namespace kelvo::testing {

// One line of kelvo_probe's output.
struct ProbeLine {
    std::string step;
    std::string status;  // the status's name: "ok", "bad argument", ...
    std::string result;  // "-" when the step gave nothing
    std::string error;   // the thread's last error, "-" when none
};

// kelvo_probe's lines, one per step of its output.
std::vector<ProbeLine> ProbeLines(const std::string& output);

// What the board was told, from kelvo-sim's journal: its lines without their times.
std::vector<std::string> JournalLines(const std::string& output);

}  // namespace kelvo::testing
