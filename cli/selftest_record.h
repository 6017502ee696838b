#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli_request.h"
#include "outcome.h"
#include "selftest.h"

namespace kelvo::cli {

// The steps of one self-test with what each measured as a number, where it did.
struct SelftestResults {
    std::vector<NamedReport> steps;
    std::vector<std::optional<Measurement>> measurements;  // one per step
};

// One line from stdin, as a barcode scanner types it, without its line end; false when none
// came or it is empty.
bool ReadScannedSerial(std::string& serial);

// Records the run. The report stays as it is; what happened to the record goes to stderr. A
// run that could be kept nowhere makes the exit status 1, so that no board leaves the bench
// as tested without its record.
void KeepRecord(const RecordSettings& settings, const std::string& started,
                const SelftestResults& results, Outcome& outcome);

}  // namespace kelvo::cli
