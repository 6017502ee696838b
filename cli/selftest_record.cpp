/*
 * Reads the scanned serial number and turns a finished self-test into a stored record. RunOf
 * copies the settings, step reports and measurements into a RunRecord, and KeepRecord stores it
 * and adds the notes to the outcome. The outcome must already be judged, because the verdict and
 * exit status are taken from it.
 */
#include "selftest_record.h"

#include <iostream>

#include "recorder.h"
#include "run_record.h"

namespace kelvo::cli {
namespace {

// The text a passed step measured; empty when it did not pass.
std::string PassedText(const SelftestResults& results, const std::string& name) {
    for (const NamedReport& step : results.steps) {
        if (step.name == name && step.report.verdict == Verdict::kPassed) {
            return step.report.measured;
        }
    }
    return "";
}

// Needs at least one step, with the identity step first, and one measurement entry per step.
records::RunRecord RunOf(const RecordSettings& settings, const std::string& started,
                         const SelftestResults& results, const Outcome& outcome) {
    records::RunRecord run;
    run.id = records::NewRunId();
    run.serial = settings.serial;
    // A board that answered with another identity is recorded with it, as the report shows.
    run.board_identity = results.steps.front().report.measured;
    // The name must match the one in the step table; a renamed step would leave this field empty.
    run.crystal = PassedText(results, "crystal");
    run.station = settings.station;
    run.operator_name = settings.operator_name;
    run.note = settings.note;
    run.program_version = KELVO_CLI_VERSION;
    run.started_at = started;
    run.ended_at = records::UtcNow();
    // A missing "passed" entry counts as failed.
    run.verdict = outcome.json.value("passed", false) ? "passed" : "failed";
    run.exit_status = outcome.exit_code;
    for (std::size_t i = 0; i < results.steps.size(); ++i) {
        const NamedReport& step = results.steps[i];
        records::StepRecord kept;
        kept.name = step.name;
        kept.verdict = VerdictWord(step.report.verdict);
        kept.measured = step.report.measured;
        kept.message = step.report.reason;
        // A step without a number keeps the default value, unit and limits of its record.
        if (const auto& measurement = results.measurements[i]) {
            kept.value = measurement->value;
            kept.unit = measurement->unit;
            kept.low_limit = measurement->low;
            kept.high_limit = measurement->high;
        }
        run.steps.push_back(kept);
    }
    return run;
}

}  // namespace

bool ReadScannedSerial(std::string& serial) {
    if (!std::getline(std::cin, serial)) return false;
    while (!serial.empty() && (serial.back() == '\r' || serial.back() == '\n')) serial.pop_back();
    // A line that held nothing but its line end counts as no serial number.
    return !serial.empty();
}

void KeepRecord(const RecordSettings& settings, const std::string& started,
                const SelftestResults& results, Outcome& outcome) {
    const records::Recorded recorded =
        records::RecordRun(settings.target, RunOf(settings, started, results, outcome));
    outcome.notes.insert(outcome.notes.end(), recorded.notes.begin(), recorded.notes.end());
    // Only a passing outcome is overwritten; a board that failed keeps its own error, and the
    // notes tell about the record.
    if (!recorded.kept && outcome.exit_code == kExitDone) {
        outcome.exit_code = kExitNoBoard;
        outcome.error = "the board passed, but its run was not recorded";
    }
}

}  // namespace kelvo::cli
