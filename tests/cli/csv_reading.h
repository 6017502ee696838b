#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace kelvo::testing {

using CsvLine = std::vector<std::string>;

// The lines of a log, each split at the delimiter (the log quotes nothing it writes) and
// checked to end with CR LF; a line without its end is returned as it is, unsplit, so that a
// test sees it.
inline std::vector<CsvLine> CsvLines(const std::string& text, char delimiter) {
    std::vector<CsvLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back({"UNFINISHED: " + text.substr(start)});
            break;
        }
        CsvLine fields;
        std::stringstream line(text.substr(start, end - start));
        for (std::string field; std::getline(line, field, delimiter);) fields.push_back(field);
        lines.push_back(fields);
        start = end + 2;
    }
    return lines;
}

}  // namespace kelvo::testing
