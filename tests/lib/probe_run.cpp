/*
 * Turns the captured text output of the probe and of the simulator into values that tests can
 * compare, reading it line by line and keeping the order.
 */
#include "probe_run.h"

#include <regex>
#include <sstream>

namespace kelvo::testing {

std::vector<ProbeLine> ProbeLines(const std::string& output) {
    std::vector<ProbeLine> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');) fields.push_back(field);
        // Missing columns become empty strings and extra ones are dropped, so the four indexes
        // below are valid even for an empty line.
        fields.resize(4);
        lines.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return lines;
}

std::vector<std::string> JournalLines(const std::string& output) {
    // The time must be followed by two spaces; from "1.250  AR  ADC read" the group keeps "AR  ADC
    // read".
    static const std::regex kLine(R"(^ *\d+\.\d+  (.*)$)");
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        // Lines without a leading time are skipped.
        if (std::regex_match(line, match, kLine)) lines.push_back(match[1]);
    }
    return lines;
}

}  // namespace kelvo::testing
