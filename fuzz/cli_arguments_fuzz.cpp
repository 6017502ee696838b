// kelvo-cli's command line, as any words a shell may pass: each reading ends in a request or
// an error, never both; a request holds only values that its board command accepts; the same
// words read twice give the same request; and the JSON the program prints for such words
// keeps its layout and parses back to them.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_request.h"
#include "command_words.h"
#include "fuzz_check.h"
#include "json_text.h"
#include "port_names.h"

namespace kelvo::cli {
namespace {

constexpr std::size_t kRegisters = 12;

bool SameAssignments(const std::vector<RegisterAssignment>& a,
                     const std::vector<RegisterAssignment>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].index != b[i].index || a[i].value != b[i].value) return false;
    }
    return true;
}

bool SameReading(const ParsedRequest& a, const ParsedRequest& b) {
    if (a.error != b.error || a.request.has_value() != b.request.has_value()) return false;
    if (!a.request) return true;
    const Request& x = *a.request;
    const Request& y = *b.request;
    return x.action == y.action && x.json == y.json && x.port == y.port &&
           SameAssignments(x.assignments, y.assignments) && x.led == y.led && x.on == y.on &&
           x.lines == y.lines && x.dac_mode == y.dac_mode && x.dac_minimum == y.dac_minimum &&
           x.dac_maximum == y.dac_maximum && x.reference == y.reference && x.help == y.help;
}

void CheckRequest(const Request& request) {
    if (request.action == Action::kHelp) {
        KELVO_FUZZ_CHECK(!request.help.empty());
        return;
    }
    if (NeedsPort(request.action)) {
        KELVO_FUZZ_CHECK(!request.port.empty());
        KELVO_FUZZ_CHECK(ComPortNumber(request.port) || request.port.front() == '/');
    } else {
        KELVO_FUZZ_CHECK(request.port.empty());
    }
    KELVO_FUZZ_CHECK(request.led == 1 || request.led == 2);
    KELVO_FUZZ_CHECK(DacModeName(request.dac_mode) != "?");
    KELVO_FUZZ_CHECK(ReferenceName(request.reference) != "?");
    KELVO_FUZZ_CHECK(request.action == Action::kLcd || request.lines.empty());
    // Each register named once, within the image that ports-write changes.
    KELVO_FUZZ_CHECK((request.action == Action::kPortsWrite) != request.assignments.empty());
    std::array<bool, kRegisters> named{};
    for (const RegisterAssignment& assignment : request.assignments) {
        KELVO_FUZZ_CHECK(assignment.index >= 0 &&
                         static_cast<std::size_t>(assignment.index) < kRegisters);
        KELVO_FUZZ_CHECK(!named[static_cast<std::size_t>(assignment.index)]);
        named[static_cast<std::size_t>(assignment.index)] = true;
    }
}

// nlohmann-json's own judgement: it refuses to write a text that is no valid UTF-8.
bool ValidUtf8(const std::string& text) {
    try {
        static_cast<void>(nlohmann::json(text).dump());
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// The words as the LCD lines of kelvo-cli's JSON.
void CheckJson(const std::vector<std::string>& words) {
    const nlohmann::json printed = {{"lines", words}, {"ok", true}};
    const std::string text = JsonText(printed);
    KELVO_FUZZ_CHECK(!text.empty() && text.back() == '\n');
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    KELVO_FUZZ_CHECK(!parsed.is_discarded());
    KELVO_FUZZ_CHECK(JsonText(parsed) == text);
    const nlohmann::json& lines = parsed["lines"];
    KELVO_FUZZ_CHECK(lines.size() == words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (ValidUtf8(words[i])) KELVO_FUZZ_CHECK(lines[i].get<std::string>() == words[i]);
    }
}

}  // namespace
}  // namespace kelvo::cli

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvo::cli;
    // The words of a command line, each ended by a NUL as in the program's argv (the last
    // one may lack it).
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    const ParsedRequest parsed = ParseRequest(words);
    KELVO_FUZZ_CHECK(parsed.request.has_value() == parsed.error.empty());
    if (parsed.request) CheckRequest(*parsed.request);
    KELVO_FUZZ_CHECK(SameReading(parsed, ParseRequest(words)));
    CheckJson(words);
    return 0;
}
