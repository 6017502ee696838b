#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db_target.h"
#include "run_record.h"
#include "sql_connection.h"

namespace kelvo::records {

// The store of a target, its schema brought up to date. for_writing: a newer schema is refused
// (StoreError kNewerSchema) instead of read as far as this program knows it.
std::unique_ptr<SqlConnection> OpenStore(const DbTarget& target, bool for_writing);

// Keeps a run with its steps in one transaction: all of it or, on any failure, nothing. A run
// whose id is there already changes nothing (it was sent before): false then.
bool SaveRun(SqlConnection& store, const RunRecord& run);

// What a listing selects; empty fields select everything. Times are UTC, compared as text:
// since "2026-12-01" takes that day on, until "2026-12-01" takes it in whole (until is
// inclusive to the precision given).
struct RunFilter {
    std::string serial;
    std::string since;
    std::string until;
    std::string station;
    std::string verdict;  // "passed" or "failed"
    long long limit = 0;  // the latest so many; 0 all
};

// The runs the filter selects, latest first, with their attempt numbers and, when asked, their
// steps.
std::vector<RunRecord> FindRuns(SqlConnection& store, const RunFilter& filter, bool with_steps);

// The run with this id, or else every run of this serial number, first attempt first, with
// their steps.
std::vector<RunRecord> RunsOf(SqlConnection& store, const std::string& run_or_serial);

// Boards counted by their first run: how many were tested, how many passed at the first
// attempt, how many passed at their latest.
struct YieldRow {
    std::string key;  // the day (UTC) or the station of the boards' first runs
    long long boards = 0;
    long long first_pass = 0;
    long long final_pass = 0;
};

struct FailureCount {
    std::string step;  // the first step that failed a run
    long long runs = 0;
};

struct YieldReport {
    YieldRow total;
    std::vector<YieldRow> by_day;
    std::vector<YieldRow> by_station;
    std::vector<FailureCount> failures;  // most frequent first
};

// The yield of the boards whose first run the filter selects (its verdict and limit do not
// apply), and the failed runs it selects by the step that failed them first.
YieldReport Yield(SqlConnection& store, const RunFilter& filter);

}  // namespace kelvo::records
