#include "selftest.h"

#include <algorithm>
#include <functional>

#include "selftest_steps.h"
#include "stop_request.h"

namespace kelvo::cli {
namespace {

std::vector<StepReport> RunSteps(const Request& request) {
    const std::string& port = request.port;
    const SelftestSettings& settings = request.selftest;
    StepReport line_quiet;
    std::vector<StepReport> steps = {CheckIdentity(port, line_quiet), line_quiet};
    const std::vector<std::function<StepReport()>> checks = {
        [&] { return CheckCrystal(port); },
        [&] { return CheckClock(port); },
        [&] { return CheckLed(port, 1, settings.led_bits[0]); },
        [&] { return CheckLed(port, 2, settings.led_bits[1]); },
        [&] { return CheckDacLevels(port, settings); },
        [&] { return CheckDacWaveforms(port, settings, steps.back().passed); },
        [&] { return CheckLcd(port); }};
    const std::vector<const char*> names = {"crystal",    "clock",         "LED1", "LED2",
                                            "DAC levels", "DAC waveforms", "LCD"};
    const bool board = steps.front().passed;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        if (!board) {
            steps.push_back({names[i], false, "", "not run: no KelvoM board answers"});
        } else if (StopRequested()) {
            steps.push_back({names[i], false, "", "not run: the self-test was stopped"});
        } else {
            steps.push_back(checks[i]());
        }
    }
    // Also after a stop: a board must not be left running a waveform or with its LEDs lit.
    steps.push_back(
        board ? PutOutputsAtRest(port, settings)
              : StepReport{"outputs at rest", false, "", "not run: no KelvoM board answers"});
    return steps;
}

}  // namespace

Outcome RunSelftest(const Request& request) {
    CatchStopSignals();
    const std::vector<StepReport> steps = RunSteps(request);
    Outcome outcome;
    nlohmann::json reports = nlohmann::json::array();
    std::size_t width = 0;
    for (const StepReport& step : steps) width = std::max(width, step.name.size());
    std::vector<std::string> failed;
    for (const StepReport& step : steps) {
        std::string name = step.name;
        name.resize(width, ' ');
        outcome.text += (step.passed ? "PASS  " : "FAIL  ") + name + "  " +
                        (step.passed ? step.measured : step.reason) + "\n";
        if (!step.passed && !step.measured.empty()) {
            outcome.text += std::string(6 + width + 2, ' ') + "measured: " + step.measured + "\n";
        }
        if (!step.passed) failed.push_back(step.name);
        nlohmann::json report = {
            {"name", step.name}, {"passed", step.passed}, {"measured", step.measured}};
        if (!step.passed) report["reason"] = step.reason;
        reports.push_back(report);
    }
    outcome.json["port"] = request.port;
    outcome.json["steps"] = reports;
    outcome.json["passed"] = failed.empty();
    if (failed.empty()) {
        outcome.text += "Self-test passed: all " + std::to_string(steps.size()) + " steps\n";
        return outcome;
    }
    std::string names;
    for (const std::string& name : failed) names += (names.empty() ? "" : ", ") + name;
    outcome.exit_code = kExitNoBoard;
    outcome.error = "self-test failed: " + std::to_string(failed.size()) + " of " +
                    std::to_string(steps.size()) + " steps (" + names + ")";
    return outcome;
}

}  // namespace kelvo::cli
