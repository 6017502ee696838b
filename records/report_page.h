#pragma once

#include <string>
#include <vector>

#include "language_rule.h"
#include "run_record.h"
#include "store.h"

namespace kelvo::records {

// What the yield report's page shows.
struct ReportData {
    YieldReport yield;
    std::vector<RunRecord> latest_failures;  // latest first, with their steps
    std::string source;                      // where the records are, as messages show it
    std::string made_at;                     // UTC
};

// One self-contained HTML page for people: the yield per day and the failures by step as
// inline SVG charts, the yield per station and the latest failures as tables. No script, no
// style sheet, font or picture from elsewhere: it opens without a network.
std::string ReportPage(const ReportData& data, Language language);

// The page of the runs that the filter selects (its verdict and limit do not apply), with the
// latest twenty failures.
std::string ReportPageOf(SqlConnection& store, const RunFilter& filter, const std::string& source,
                         Language language);

}  // namespace kelvo::records
