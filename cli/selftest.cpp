/*
 * Runs the self-test steps in table order and turns their reports into one outcome with text, JSON
 * and an exit code. RunSelftest first settles the serial number, then lets RunSteps collect
 * reports and measurements, has SelftestOutcome judge them, and finally hands both to KeepRecord
 * when a serial number was given. The record comes last because it stores the verdict and exit
 * code of the finished outcome.
 */
#include "selftest.h"

#include <algorithm>

#include "run_record.h"
#include "selftest_record.h"
#include "selftest_steps.h"
#include "stop_request.h"

namespace kelvo::cli {
namespace {

StepReport NotRun(const char* why) {
    return {Verdict::kFailed, "", std::string("not run: ") + why};
}

// Fills two lists that must stay the same length, since the record pairs them by index; a step
// that is not run therefore still adds an empty measurement.
SelftestResults RunSteps(const Request& request) {
    const std::vector<SelftestStep>& steps = SelftestSteps();
    SelftestRun run{request.port, request.selftest, {}, false, std::nullopt};
    SelftestResults results;
    const auto check = [&](const SelftestStep& step) {
        // The run is shared by the steps, so a number left by the previous one would otherwise be
        // recorded for a step that measures none.
        run.measurement.reset();
        results.steps.push_back({step.name, step.check(run)});
        results.measurements.push_back(run.measurement);
    };
    // The first step decides whether a board is there. If it fails, the remaining steps are listed
    // as not run, the one that puts the outputs at rest included.
    check(steps.front());
    const bool board = results.steps.front().report.verdict != Verdict::kFailed;
    for (auto step = steps.begin() + 1; step != steps.end(); ++step) {
        // The last step puts the outputs at rest, also after a stop: a board must not be left
        // running a waveform or with its LEDs lit.
        const bool at_rest = step + 1 == steps.end();
        if (!board) {
            results.steps.push_back({step->name, NotRun("no KelvoM board answers")});
            results.measurements.emplace_back();
        } else if (StopRequested() && !at_rest) {
            results.steps.push_back({step->name, NotRun("the self-test was stopped")});
            results.measurements.emplace_back();
        } else {
            check(*step);
        }
    }
    return results;
}

// The verdict in the report's lines and in its JSON.
struct VerdictWords {
    const char* text;
    const char* json;
};

VerdictWords WordsOf(Verdict verdict) {
    switch (verdict) {
        case Verdict::kPassed:
            return {"PASS", "passed"};
        case Verdict::kSent:
            return {"SENT", "sent"};
        case Verdict::kFailed:
            // Leaves the switch for the return below, which also gives the function a value on
            // every path.
            break;
    }
    return {"FAIL", "failed"};
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

Outcome RunSelftest(const Request& request) {
    CatchStopSignals();
    // A copy, because the request is const and a "-" has to be replaced by the scanned number.
    RecordSettings record = request.record;
    if (record.serial == "-") {
        if (!ReadScannedSerial(record.serial)) {
            Outcome outcome;
            outcome.exit_code = kExitBadArguments;
            outcome.error = "--serial -: no serial number came on standard input";
            return outcome;
        }
    }
    // Taken after the serial number was read, so that waiting for the scanner does not count as
    // test time.
    const std::string started = records::UtcNow();
    const SelftestResults results = RunSteps(request);
    Outcome outcome = SelftestOutcome(request.port, results.steps);
    if (!record.serial.empty()) KeepRecord(record, started, results, outcome);
    return outcome;
}

const char* VerdictWord(Verdict verdict) {
    return WordsOf(verdict).json;
}

Outcome SelftestOutcome(const std::string& port, const std::vector<NamedReport>& steps) {
    Outcome outcome;
    nlohmann::json reports = nlohmann::json::array();
    std::size_t width = 0;
    for (const NamedReport& step : steps) width = std::max(width, step.name.size());
    std::vector<std::string> failed;
    std::vector<std::string> sent;
    for (const auto& [step_name, step] : steps) {
        const bool fails = step.verdict == Verdict::kFailed;
        std::string name = step_name;
        name.resize(width, ' ');
        const VerdictWords words = WordsOf(step.verdict);
        outcome.text += std::string(words.text) + "  " + name + "  " +
                        (fails ? step.reason : step.measured) + "\n";
        if (fails && !step.measured.empty()) {
            // The indent is the four-letter verdict with its two spaces (6), the padded name and
            // two more spaces, which puts this line under the reason.
            outcome.text += std::string(6 + width + 2, ' ') + "measured: " + step.measured + "\n";
        }
        if (fails) failed.push_back(step_name);
        if (step.verdict == Verdict::kSent) sent.push_back(step_name);
        nlohmann::json report = {
            {"name", step_name}, {"verdict", words.json}, {"measured", step.measured}};
        if (fails) report["reason"] = step.reason;
        reports.push_back(report);
    }
    outcome.json["port"] = port;
    outcome.json["steps"] = reports;
    // Sent steps are not in the failed list, so they do not stop the test from passing.
    outcome.json["passed"] = failed.empty();
    if (failed.empty()) {
        // With 10 steps of which 2 were sent only, this says 8 measured steps.
        outcome.text += "Self-test passed: all " + std::to_string(steps.size() - sent.size()) +
                        " measured steps";
        if (!sent.empty()) {
            outcome.text += "; " + std::to_string(sent.size()) + " sent only (" + Listed(sent) +
                            "): the board cannot report them back, look at it";
        }
        outcome.text += "\n";
        return outcome;
    }
    outcome.exit_code = kExitNoBoard;
    outcome.error = "self-test failed: " + std::to_string(failed.size()) + " of " +
                    std::to_string(steps.size()) + " steps (" + Listed(failed) + ")";
    return outcome;
}

}  // namespace kelvo::cli
