#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli_request.h"

namespace kelvo::cli {

// What a step found. Some commands have no reply, so the board cannot show that it obeyed
// them: their steps can only say that the bytes went out ("sent"), never "passed".
enum class Verdict { kPassed, kSent, kFailed };

struct StepReport {
    Verdict verdict = Verdict::kFailed;
    std::string measured;  // what the step saw, also when it did not fail
    std::string reason;    // why it failed, for the technician at the bench
};

// A step's reading as one number against its limits, for the production records.
struct Measurement {
    double value = 0;
    std::string unit;
    std::optional<double> low;
    std::optional<double> high;
};

// What the steps of one self-test hand on to later steps.
struct SelftestRun {
    const std::string& port;
    const SelftestSettings& settings;
    std::vector<std::uint8_t> stray;         // what followed the identity reply in its opening
    bool levels_shown = false;               // the DAC levels read back on the loop channel
    std::optional<Measurement> measurement;  // set by the step under way when it has one
};

struct SelftestStep {
    const char* name;
    const char* proves;  // for --help: what the step can show of the board, and what not
    StepReport (*check)(SelftestRun& run);
};

// The steps, in the order they run. The first one decides whether the others run at all:
// with no KelvoM board answering there is nothing to check. The last one puts the outputs at
// rest and runs also after a stop.
const std::vector<SelftestStep>& SelftestSteps();

// The ADC code whose voltage, by the window's conversion, is nearest to the DAC level's
// voltage by the window's other conversion, both under the supply as reference (AVCC).
int ExpectedLoopCode(std::uint8_t level, float supply);

}  // namespace kelvo::cli
