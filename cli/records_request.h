#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli_request.h"

namespace kelvo::cli {

// The options of selftest's recording and of records that CLI11 reads as text, checked once
// the command is known.
struct RecordsTexts {
    std::optional<std::string> db;
    long long limit = -1;  // records list: the latest 20 unless given
};

// selftest's --serial, --operator, --station, --note and --db.
void AddRecordOptions(CLI::App& sub, Request& request, RecordsTexts& texts);

// records' filters, formats, --output, --lang and --db, with the verbs in its help.
void AddRecordsOptions(CLI::App& sub, Request& request, RecordsTexts& texts);

// What is wrong with selftest's recording options, or "": the store chosen, the station named.
std::string CheckRecord(const RecordsTexts& texts, Request& request);

// What is wrong with a records command (its words after "records"), or "": the verb, its
// filter and the store chosen.
std::string CheckRecords(const std::vector<std::string>& words, const RecordsTexts& texts,
                         Request& request);

}  // namespace kelvo::cli
