#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli_request.h"

namespace kelvo::cli {

struct StepReport {
    std::string name;
    bool passed = false;
    std::string measured;  // what the step saw, also when it passed
    std::string reason;    // why it failed, for the technician at the bench
};

// The steps, in the order they run. The first one decides whether the others run at all: with
// no KelvoM board answering there is nothing to check.
StepReport CheckIdentity(const std::string& port, StepReport& line_quiet);
StepReport CheckCrystal(const std::string& port);
StepReport CheckClock(const std::string& port);
StepReport CheckLed(const std::string& port, int led, PortBit bit);
StepReport CheckDacLevels(const std::string& port, const SelftestSettings& settings);
StepReport CheckDacWaveforms(const std::string& port, const SelftestSettings& settings,
                             bool levels_passed);
StepReport CheckLcd(const std::string& port);
StepReport PutOutputsAtRest(const std::string& port, const SelftestSettings& settings);

// The ADC code whose voltage, by the window's conversion, is nearest to the DAC level's
// voltage by the window's other conversion, both under the supply as reference (AVCC).
int ExpectedLoopCode(std::uint8_t level, float supply);

}  // namespace kelvo::cli
