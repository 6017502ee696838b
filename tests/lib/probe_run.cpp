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
        fields.resize(4);
        lines.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return lines;
}

std::vector<std::string> JournalLines(const std::string& output) {
    static const std::regex kLine(R"(^ *\d+\.\d+  (.*)$)");
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_match(line, match, kLine)) lines.push_back(match[1]);
    }
    return lines;
}

std::string Hex(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : text) {
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return hex;
}

std::string Unhex(std::string_view hex) {
    std::string text;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        text += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return text;
}

}  // namespace kelvo::testing
