/*
 * Answers the "records" commands: list, show, export, yield, report and sync. RunRecords picks the
 * handler by the verb, opens the store for those that read it and turns a StoreError into a failed
 * Outcome. The handlers print nothing: they fill an Outcome with text for people and JSON for
 * scripts, both from the same query result. Helpers at the top lay out text tables and format
 * numbers, and missing values become empty text or JSON null.
 */
#include "records_command.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>

#include "csv_rows.h"
#include "language_rule.h"
#include "recorder.h"
#include "report_page.h"
#include "store.h"
#include "store_error.h"

namespace kelvo::cli {
namespace {

using records::RunRecord;
using records::StepRecord;

// Characters on a terminal: UTF-8 continuation bytes take no column.
std::size_t Columns(const std::string& text) {
    std::size_t columns = 0;
    // The top two bits of a continuation byte are 10. "é" is C3 A9 in UTF-8: C3 counts, A9 does
    // not, so it takes one column.
    for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

std::string Padded(const std::string& text, std::size_t columns) {
    const std::size_t used = Columns(text);
    // The comparison comes before the subtraction because both are unsigned: a text wider than the
    // column would otherwise wrap round to a huge count of spaces.
    return text + std::string(columns > used ? columns - used : 0, ' ');
}

// Rows of text in columns, two spaces apart, the last column unpadded.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
    // Two passes, as a column's width is known only after the last row. Rows may differ in length.
    // {"a", "bb"} and {"ccc", "d"} give widths 3 and 2, so "a" is followed by two spaces of
    // padding and the two between columns.
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], Columns(row[i]));
    }
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            text += i + 1 == row.size() ? row[i] : Padded(row[i], widths[i]) + "  ";
        }
        text += "\n";
    }
    return text;
}

// to_chars without a precision gives the shortest text that reads back as the same double, with a
// point whatever the locale: 0.1 gives "0.1" and 5.0 gives "5". That fits into 32 characters for
// any double, so the error code is not looked at.
std::string Number(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// A missing value leaves its CSV field empty, which keeps it apart from a measured 0.
std::string Optional(const std::optional<double>& value) {
    return value ? Number(*value) : "";
}

// Null for a missing value, so that the key is present in every step's object.
nlohmann::json JsonNumber(const std::optional<double>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json();
}

nlohmann::json JsonOf(const RunRecord& run) {
    nlohmann::json steps = nlohmann::json::array();
    for (const StepRecord& step : run.steps) {
        // A braced list of pairs that each start with a string becomes a JSON object. An entry of
        // another shape would turn the whole list into an array.
        steps.push_back({{"name", step.name},
                         {"verdict", step.verdict},
                         {"value", JsonNumber(step.value)},
                         {"unit", step.unit},
                         {"low_limit", JsonNumber(step.low_limit)},
                         {"high_limit", JsonNumber(step.high_limit)},
                         {"measured", step.measured},
                         {"message", step.message}});
    }
    return {{"id", run.id},
            {"serial", run.serial},
            {"attempt", run.attempt},
            {"board_identity", run.board_identity},
            {"crystal", run.crystal},
            {"station", run.station},
            {"operator", run.operator_name},
            {"note", run.note},
            {"program_version", run.program_version},
            {"started_at", run.started_at},
            {"ended_at", run.ended_at},
            {"verdict", run.verdict},
            {"exit_status", run.exit_status},
            {"steps", steps}};
}

nlohmann::json JsonOf(const std::vector<RunRecord>& runs) {
    nlohmann::json list = nlohmann::json::array();
    for (const RunRecord& run : runs) list.push_back(JsonOf(run));
    return list;
}

// Whatever is neither "passed" nor "sent" shows as FAIL, so an unknown verdict cannot pass for a
// good one.
std::string VerdictText(const std::string& verdict) {
    if (verdict == "passed") return "PASS";
    if (verdict == "sent") return "SENT";
    return "FAIL";
}

Outcome List(records::SqlConnection& store, const RecordsRequest& request) {
    const std::vector<RunRecord> runs = records::FindRuns(store, request.filter, false);
    Outcome outcome;
    outcome.json["runs"] = JsonOf(runs);
    std::vector<std::vector<std::string>> rows = {
        {"started (UTC)", "serial", "attempt", "station", "operator", "verdict", "run"}};
    for (const RunRecord& run : runs) {
        rows.push_back({run.started_at, run.serial, std::to_string(run.attempt), run.station,
                        run.operator_name, run.verdict, run.id});
    }
    // Finding no runs is not an error here, unlike in Show: the exit code stays kExitDone and
    // "runs" is an empty array.
    outcome.text = runs.empty() ? "No recorded runs.\n" : Table(rows);
    return outcome;
}

// A value of 3.3 V with limits 3.2 and 3.4 gives "3.3 V (limits 3.2..3.4)"; with the low limit
// alone, "3.3 V (at least 3.2)". A step without a value gives nothing, even if it has limits.
std::string StepLimits(const StepRecord& step) {
    if (!step.value) return "";
    std::string text = Number(*step.value) + " " + step.unit;
    if (step.low_limit && step.high_limit) {
        text += " (limits " + Number(*step.low_limit) + ".." + Number(*step.high_limit) + ")";
    } else if (step.low_limit) {
        text += " (at least " + Number(*step.low_limit) + ")";
    } else if (step.high_limit) {
        text += " (at most " + Number(*step.high_limit) + ")";
    }
    return text;
}

Outcome Show(records::SqlConnection& store, const RecordsRequest& request) {
    const std::vector<RunRecord> runs = records::RunsOf(store, request.subject);
    Outcome outcome;
    // Set before the check for no runs, so the JSON has its "runs" array, if an empty one, beside
    // the error.
    outcome.json["runs"] = JsonOf(runs);
    if (runs.empty()) {
        outcome.exit_code = kExitNoBoard;
        outcome.error = "no run has the id or serial number \"" + request.subject + "\"";
        return outcome;
    }
    for (const RunRecord& run : runs) {
        // A blank line goes before each run but the first.
        outcome.text += (outcome.text.empty() ? "" : "\n") + std::string("Run ") + run.id + "\n";
        std::vector<std::vector<std::string>> rows = {
            {"  serial", run.serial + ", attempt " + std::to_string(run.attempt)},
            {"  verdict", run.verdict + " (exit status " + std::to_string(run.exit_status) + ")"},
            {"  board", run.board_identity + (run.crystal.empty() ? "" : ", " + run.crystal)},
            {"  station", run.station},
            {"  operator", run.operator_name},
            {"  started", run.started_at},
            {"  ended", run.ended_at},
            {"  kelvo-cli", run.program_version}};
        if (!run.note.empty()) rows.push_back({"  note", run.note});
        outcome.text += Table(rows);
        // The steps get a table of their own, so the long texts of the run's details do not widen
        // their columns.
        rows.clear();
        for (const StepRecord& step : run.steps) {
            // A failed step shows its message, the others what was measured.
            const std::string said = step.verdict == "failed" ? step.message : step.measured;
            rows.push_back({"  " + VerdictText(step.verdict), step.name, StepLimits(step), said});
        }
        outcome.text += Table(rows);
    }
    return outcome;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) {
        line += (line.empty() ? "" : ",") + CsvField(field, ',');
    }
    // CSV lines end in CR LF, as RFC 4180 has it, on every platform.
    return line + "\r\n";
}

// One line per step, with the run's own fields repeated on each, so that a line can be read or
// filtered by itself. A run without steps therefore has no line in the CSV, though it is in the
// JSON.
Outcome Export(records::SqlConnection& store, const RecordsRequest& request) {
    const std::vector<RunRecord> runs = records::FindRuns(store, request.filter, true);
    Outcome outcome;
    outcome.json["runs"] = JsonOf(runs);
    // These 22 names match the fields below by position alone; a column added or moved here must
    // be added or moved there too.
    outcome.text =
        CsvLine({"run_id",       "serial",      "attempt",     "board_identity",  "crystal",
                 "station",      "operator",    "note",        "program_version", "started_at",
                 "ended_at",     "run_verdict", "exit_status", "step_no",         "step",
                 "step_verdict", "value",       "unit",        "low_limit",       "high_limit",
                 "measured",     "message"});
    for (const RunRecord& run : runs) {
        for (std::size_t i = 0; i < run.steps.size(); ++i) {
            const StepRecord& step = run.steps[i];
            outcome.text += CsvLine({run.id,
                                     run.serial,
                                     std::to_string(run.attempt),
                                     run.board_identity,
                                     run.crystal,
                                     run.station,
                                     run.operator_name,
                                     run.note,
                                     run.program_version,
                                     run.started_at,
                                     run.ended_at,
                                     run.verdict,
                                     std::to_string(run.exit_status),
                                     std::to_string(i + 1),
                                     step.name,
                                     step.verdict,
                                     Optional(step.value),
                                     step.unit,
                                     Optional(step.low_limit),
                                     Optional(step.high_limit),
                                     step.measured,
                                     step.message});
        }
    }
    return outcome;
}

// 47 of 50 gives "47 (94.0 %)". A whole of 0 gives "-", which avoids the division by zero.
std::string Share(long long part, long long whole) {
    if (whole == 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%",
                  100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return std::to_string(part) + " (" + text + ")";
}

// The caller names the key, as the same rows serve for days and for stations.
nlohmann::json JsonOf(const std::vector<records::YieldRow>& rows, const char* key) {
    nlohmann::json list = nlohmann::json::array();
    for (const records::YieldRow& row : rows) {
        list.push_back({{key, row.key},
                        {"boards", row.boards},
                        {"first_pass", row.first_pass},
                        {"final_pass", row.final_pass}});
    }
    return list;
}

std::string YieldTable(const char* title, const std::vector<records::YieldRow>& rows) {
    std::vector<std::vector<std::string>> table = {{title, "boards", "first pass", "final"}};
    for (const records::YieldRow& row : rows) {
        // Both shares are of this row's boards, not of the total.
        table.push_back({row.key, std::to_string(row.boards), Share(row.first_pass, row.boards),
                         Share(row.final_pass, row.boards)});
    }
    return Table(table);
}

Outcome Yield(records::SqlConnection& store, const RecordsRequest& request) {
    const records::YieldReport report = records::Yield(store, request.filter);
    Outcome outcome;
    // The JSON carries bare counts; percentages are worked out for the text alone.
    outcome.json["boards"] = report.total.boards;
    outcome.json["first_pass"] = report.total.first_pass;
    outcome.json["final_pass"] = report.total.final_pass;
    outcome.json["by_day"] = JsonOf(report.by_day, "day");
    outcome.json["by_station"] = JsonOf(report.by_station, "station");
    nlohmann::json failures = nlohmann::json::array();
    // Filled in the same loop as the JSON list, so both have the same steps in the same order.
    // With no failures only the heading is in it, and the text says "none" instead.
    std::vector<std::vector<std::string>> table = {{"step", "failed runs"}};
    for (const records::FailureCount& failure : report.failures) {
        failures.push_back({{"step", failure.step}, {"runs", failure.runs}});
        table.push_back({failure.step, std::to_string(failure.runs)});
    }
    outcome.json["failures"] = failures;
    outcome.text = "Boards: " + std::to_string(report.total.boards) + ", first-pass yield " +
                   Share(report.total.first_pass, report.total.boards) + ", final yield " +
                   Share(report.total.final_pass, report.total.boards) +
                   " (boards counted by their first run)\n\n" +
                   YieldTable("day (UTC)", report.by_day) + "\n" +
                   YieldTable("station", report.by_station) +
                   "\nFailed runs by the step that failed them first:\n" +
                   (report.failures.empty() ? "none\n" : Table(table));
    return outcome;
}

Outcome Sync(const RecordsRequest& request) {
    const records::Synced synced = records::SendWaiting(request.target);
    Outcome outcome;
    outcome.json["sent"] = synced.sent;
    outcome.json["waiting"] = synced.waiting;
    outcome.text = std::to_string(synced.sent) + " sent to " + request.target.shown + ", " +
                   std::to_string(synced.waiting) + " still waiting\n";
    // The counts above stay in the Outcome on an error too, so the user sees what was sent and
    // what still waits.
    if (!synced.error.empty()) {
        outcome.exit_code = kExitNoBoard;
        outcome.error = synced.error;
    }
    return outcome;
}

Outcome Report(records::SqlConnection& store, const RecordsRequest& request) {
    // The language asked for wins; the system's is looked up only when none was given.
    const Language language = request.language ? *LanguageOfCode(*request.language)
                                               : LanguageOfSystem(SystemUiLanguages());
    // The page is built before the file is opened, so a StoreError thrown here leaves an existing
    // report untouched instead of truncated.
    const std::string page =
        records::ReportPageOf(store, request.filter, request.target.shown, language);
    const std::string& file = request.output;
    // The name is UTF-8. Going through u8string tells the path so; from a plain string Windows
    // would read it in the system's code page. Binary mode keeps line ends as they are in the
    // page.
    std::ofstream out(std::filesystem::path(std::u8string(file.begin(), file.end())),
                      std::ios::binary | std::ios::trunc);
    out.write(page.data(), static_cast<std::streamsize>(page.size()));
    // Closing writes out what is still buffered and marks the stream if that fails. The one check
    // below thus covers opening, writing and closing, and has to come after this line.
    out.close();
    Outcome outcome;
    outcome.json["file"] = file;
    if (!out) {
        outcome.exit_code = kExitNoBoard;
        outcome.error = "cannot write the report to " + file;
        return outcome;
    }
    outcome.text = "The report is in " + file + "\n";
    return outcome;
}

}  // namespace

// The handlers borrow the store by reference; it lives until they have returned their Outcome. A
// verb not named here lists the runs. The local variable has the same name as the namespace, but a
// name before :: is not looked up among variables, so records::OpenStore still means the
// namespace.
Outcome RunRecords(const Request& request) {
    const RecordsRequest& records = request.records;
    try {
        // Comes before OpenStore because Sync takes the target itself and needs no open store from
        // here. It is inside the try, so a StoreError from it is reported in the same way.
        if (records.verb == "sync") return Sync(records);
        const std::unique_ptr<records::SqlConnection> store =
            records::OpenStore(records.target, false);
        if (records.verb == "show") return Show(*store, records);
        if (records.verb == "export") return Export(*store, records);
        if (records.verb == "yield") return Yield(*store, records);
        if (records.verb == "report") return Report(*store, records);
        return List(*store, records);
    } catch (const records::StoreError& error) {
        Outcome outcome;
        outcome.exit_code = kExitNoBoard;
        outcome.error = error.what();
        return outcome;
    }
}

}  // namespace kelvo::cli
