#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvo::records {

// One step of a self-test as kept: its verdict ("passed", "sent" or "failed"), what it
// measured, against which limits where it has them, and why it failed.
struct StepRecord {
    std::string name;
    std::string verdict;
    std::optional<double> value;
    std::string unit;
    std::optional<double> low_limit;
    std::optional<double> high_limit;
    std::string measured;  // what the step saw, as the printed report says it
    std::string message;   // why it failed; empty when it did not
};

// One self-test of one board. Times are UTC in ISO 8601 with milliseconds
// ("2026-12-18T05:46:33.123Z"), so that they sort as text in every store.
struct RunRecord {
    std::string id;  // a UUID made where the run happened: the same run sent twice is one
    std::string serial;
    std::string board_identity;
    std::string crystal;
    std::string station;
    std::string operator_name;
    std::string note;
    std::string program_version;
    std::string started_at;
    std::string ended_at;
    std::string verdict;  // "passed" or "failed"
    int exit_status = 0;
    std::vector<StepRecord> steps;
    int attempt = 0;  // read back only: the run's number among its serial's runs, by start
};

// The step that failed the run first, empty for a run that passed.
std::string FirstFailure(const RunRecord& run);

// A new run's id: a random (version 4) UUID.
std::string NewRunId();

// Now in UTC, as the records keep times.
std::string UtcNow();

}  // namespace kelvo::records
