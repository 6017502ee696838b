/*
 * Defines the command-line options of self-test recording and of the records command, and checks
 * them once parsing is done. The Add functions bind options to fields of the request; CLI11 writes
 * through these references while it parses, so the request and the texts must outlive the parsing.
 * Values whose meaning depends on the verb, or on whether they were given at all, go to
 * RecordsTexts first. The Check functions then return the first problem as a text, or an empty
 * string, and fill in the defaults and the store on the way.
 */
#include "records_request.h"

#include <algorithm>
#include <regex>

namespace kelvo::cli {
namespace {

const char* const kDbHelp =
    "where the records are: sqlite:PATH, or a PostgreSQL connection\n"
    "string (postgresql://USER@HOST/DB or host=... dbname=...);\n"
    "default $KELVO_DB, else the user's own SQLite file";

// A UTC time as the records keep it, to the precision given: "2026-12-01",
// "2026-12-01T08:00", "2026-12-01 08:00:05.250Z". Empty when it is none.
std::string RecordTime(const std::string& text) {
    // The groups nest, so a finer part needs the coarser one before it: "2026-12-01T08:00:05"
    // matches, while "2026-12-01T08" without minutes does not.
    static const std::regex time(R"(\d{4}-\d{2}-\d{2}([T ]\d{2}:\d{2}(:\d{2}(\.\d{1,3})?)?)?Z?)");
    if (!std::regex_match(text, time)) return "";
    std::string kept = text;
    if (kept.size() > 10) kept[10] = 'T';
    if (kept.back() == 'Z') kept.pop_back();
    return kept;
}

}  // namespace

void AddRecordOptions(CLI::App& sub, Request& request, RecordsTexts& texts) {
    RecordSettings& record = request.record;
    // A "-" is stored as it stands here; RunSelftest replaces it with the scanned line before the
    // test starts.
    sub.add_option("--serial", record.serial,
                   "record the run under this serial number; - reads one line\n"
                   "from stdin, as a barcode scanner types it");
    sub.add_option("--operator", record.operator_name, "who tests (recorded)");
    sub.add_option("--station", record.station,
                   "the test station (recorded; default the host name)");
    sub.add_option("--note", record.note, "a note kept with the run");
    // Kept as an optional, so that CheckRecord can tell a missing --db from a given one.
    sub.add_option("--db", texts.db, kDbHelp)->option_text("URL");
}

void AddRecordsOptions(CLI::App& sub, Request& request, RecordsTexts& texts) {
    RecordsRequest& records = request.records;
    records::RunFilter& filter = records.filter;
    sub.add_option("--serial", filter.serial, "only this serial number's runs");
    sub.add_option("--since", filter.since,
                   "only runs that began at or after this UTC time (2026-12-01 or\n"
                   "2026-12-01T08:00)");
    sub.add_option("--until", filter.until,
                   "only runs that began up to this UTC time, inclusive (a day\n"
                   "takes the whole day)");
    sub.add_option("--station", filter.station, "only this station's runs");
    sub.add_option("--verdict", filter.verdict, "only runs that passed or failed")
        ->check(CLI::IsMember({"passed", "failed"}));
    // The range begins at 0, so a user cannot enter the -1 that stands for "not given" in
    // RecordsTexts.
    sub.add_option("--limit", texts.limit, "list: the latest so many runs (default 20, 0 all)")
        ->check(CLI::Range(0LL, 1'000'000'000LL));
    sub.add_flag("--csv", records.csv, "export: CSV, one row per step (--json: JSON)");
    sub.add_option("--output,-o", records.output, "report: the page's file (HTML)");
    sub.add_option("--lang", records.language, "report: the page's language, ru or en")
        ->check(CLI::IsMember({"ru", "en"}));
    sub.add_option("--db", texts.db, kDbHelp)->option_text("URL");
    sub.footer(R"(records [list]          the latest runs, newest first, with their attempt numbers
records show RUN        a run's steps with values and limits; a serial number
                        shows all its attempts
records export --csv    what the filter selects, one row per step, for a
                        spreadsheet; --json for a plant's systems
records yield           first-pass and final yield per day and per station (boards
                        counted by their first run), and the failed runs by the
                        step that failed them first, most frequent first
records sync            send the runs that wait in the outbox to the server
records report -o FILE  one page with the yield and failures as charts and the
                        latest failures, for people (no network needed)

A run that cannot reach its PostgreSQL server waits in the outbox
($XDG_DATA_HOME/_KV-Tools/KelvoM/outbox.sqlite) and goes out with the next run or
records sync; a run sent twice is kept once.

Exit status: 0 done, 1 the records could not be read or written, 2 bad arguments.
)");
}

// The serial number decides whether a run is recorded. Without one no store is chosen, and the
// other recording options are refused rather than silently ignored. With one, the store and the
// station are written into the request.
std::string CheckRecord(const RecordsTexts& texts, Request& request) {
    RecordSettings& record = request.record;
    if (record.serial.empty()) {
        const bool recording_options = texts.db || !record.operator_name.empty() ||
                                       !record.station.empty() || !record.note.empty();
        return recording_options ? "selftest: --db, --operator, --station and --note go with "
                                   "--serial (without it nothing is recorded)"
                                 : "";
    }
    std::string error;
    const auto target = records::ChooseDbTarget(texts.db, error);
    if (!target) return error;
    record.target = *target;
    // The host name fills in after the check above, which would otherwise take the default for an
    // option the user gave.
    if (record.station.empty()) record.station = records::HostName();
    return "";
}

// Checks run from the verb to the store, and the first failure ends them. The request is changed
// along the way, so after a non-empty return it may be half filled and must not be run.
std::string CheckRecords(const std::vector<std::string>& words, const RecordsTexts& texts,
                         Request& request) {
    RecordsRequest& records = request.records;
    records::RunFilter& filter = records.filter;
    // Without words the verb keeps the value already in the request, and it is held against the
    // same list as a typed one.
    if (!words.empty()) records.verb = words.front();
    const std::string& verb = records.verb;
    static const std::vector<std::string> verbs = {"list",  "show", "export",
                                                   "yield", "sync", "report"};
    if (std::find(verbs.begin(), verbs.end(), verb) == verbs.end()) {
        return "records: \"" + verb + "\" is none of list, show, export, yield, sync, report";
    }
    // The count includes the verb, so words[wanted] is the first word too many: for "list foo"
    // wanted is 1 and the message quotes "foo".
    const std::size_t wanted = verb == "show" ? 2 : 1;
    if (verb == "show" && words.size() < 2)
        return "records show wants a run's id or a serial number";
    if (words.size() > wanted)
        return "records " + verb + " takes no word \"" + words[wanted] + "\"";
    if (verb == "show") records.subject = words[1];
    // Pointers let the loop write the normalized time back into the filter.
    for (std::string* time : {&filter.since, &filter.until}) {
        if (time->empty()) continue;
        const std::string kept = RecordTime(*time);
        if (kept.empty()) {
            return "records: \"" + *time +
                   "\" is not a UTC time such as 2026-12-01 or 2026-12-01T08:00";
        }
        *time = kept;
    }
    const bool filters = !filter.serial.empty() || !filter.since.empty() || !filter.until.empty() ||
                         !filter.station.empty() || !filter.verdict.empty();
    if ((verb == "show" || verb == "sync") && filters) {
        return "records " + verb + " takes no --serial, --since, --until, --station or --verdict";
    }
    if ((verb == "yield" || verb == "report") && !filter.verdict.empty()) {
        return "records " + verb + " counts both verdicts and takes no --verdict";
    }
    // Zero counts as given, because it asks for every run; the untouched -1 does not.
    if (texts.limit >= 0 && verb != "list") return "records " + verb + " takes no --limit";
    // "records list" gets 20, "records list --limit 0" gets 0 for all runs, and the other verbs
    // get 0 too, so that a yield or an export is not cut to the latest runs.
    filter.limit = verb == "list" ? (texts.limit >= 0 ? texts.limit : 20) : 0;
    if (records.csv && verb != "export") return "records " + verb + " takes no --csv";
    // Equal flags mean both or neither were given, and an export needs exactly one format.
    if (verb == "export" && records.csv == request.json) {
        return "records export wants one of --csv and --json";
    }
    // The two sides differ when a report has no output file or when another verb was given one;
    // both are refused.
    if (!records.output.empty() != (verb == "report")) {
        return verb == "report" ? "records report wants -o FILE.html"
                                : "records " + verb + " takes no --output";
    }
    if (records.language && verb != "report") return "records " + verb + " takes no --lang";
    std::string error;
    const auto target = records::ChooseDbTarget(texts.db, error);
    if (!target) return error;
    records.target = *target;
    // This waits until the store is chosen, since the target may come from --db, the environment
    // or the default.
    if (verb == "sync" && target->kind != records::StoreKind::kPostgres) {
        return "records sync sends the runs that wait to a PostgreSQL server: name it with --db "
               "or KELVO_DB";
    }
    return "";
}

}  // namespace kelvo::cli
