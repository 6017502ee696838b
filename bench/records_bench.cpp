// The production records' costs, measured and printed, judged nowhere:
// - what recording adds to a self-test: kelvo-cli selftest against kelvo-sim with and without
//   --serial into a SQLite file (a board of foreign firmware, so that the test itself is short
//   and the difference stands out), the median of many runs each; and the recording alone,
//   in-process;
// - kelvo-cli records yield over RUNS runs (default a million) on SQLite and on a PostgreSQL
//   server started here as the tests start theirs: the runs made by the store's own SQL, the
//   boards table by the schema's migration (timed too), then the command timed end to end.
//
//   records_bench [RUNS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "config_home.h"
#include "postgres_connection.h"
#include "postgres_server.h"
#include "schema.h"
#include "simulator_process.h"
#include "sqlite_connection.h"
#include "store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kelvo::testing::RunToEnd;

double Milliseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

// The median time of a command run so many times; a run that failed is reported.
double MedianMs(const std::vector<std::string>& command, int runs, int expected_exit) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const kelvo::testing::Finished finished = RunToEnd(command);
        times.push_back(Milliseconds(Clock::now() - start));
        if (finished.exit_code != expected_exit) {
            std::fprintf(stderr, "unexpected exit %d: %s\n", finished.exit_code,
                         finished.err.c_str());
        }
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void RecordingCost(const fs::path& folder) {
    kelvo::testing::ConfigHome home;
    kelvo::testing::SimulatorProcess sim(KELVO_SIM_PATH, 1, {"--quiet", "--identity", "XX"});
    constexpr int kRuns = 41;
    const std::string db = "sqlite:" + (folder / "cost.sqlite").string();
    const double plain = MedianMs({KELVO_CLI_PATH, "--port", "COM1", "selftest"}, kRuns, 1);
    const double recorded = MedianMs(
        {KELVO_CLI_PATH, "--port", "COM1", "selftest", "--serial", "SN-1", "--db", db}, kRuns, 1);
    std::printf(
        "selftest (median of %d): %.1f ms without --serial, %.1f ms recorded into SQLite: "
        "recording adds %.1f ms\n",
        kRuns, plain, recorded, recorded - plain);

    // What kelvo-cli does to record, alone: open the file, check the schema, keep a run of ten
    // steps in one transaction (synced to the disk), close.
    const std::string file = (folder / "alone.sqlite").string();
    const kelvo::records::DbTarget target{kelvo::records::StoreKind::kSqlite, file, file};
    kelvo::records::RunRecord run;
    run.serial = "SN-1";
    run.verdict = "passed";
    run.started_at = run.ended_at = kelvo::records::UtcNow();
    for (int step = 0; step < 10; ++step) {
        run.steps.push_back({"step " + std::to_string(step), "passed", 1.0, "ADC steps", 0.0, 4.0,
                             std::string(120, 'm'), ""});
    }
    std::vector<double> times;
    for (int i = 0; i < 101; ++i) {
        run.id = kelvo::records::NewRunId();
        const auto start = Clock::now();
        kelvo::records::SaveRun(*kelvo::records::OpenStore(target, true), run);
        times.push_back(Milliseconds(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "recording alone (open, schema check, a run of ten steps, close; median of 101): "
        "%.2f ms, slowest %.2f ms\n",
        times[50], times.back());
}

// The runs of a line: 8 stations, a run every 30 s, three runs for each serial number, one run
// in seven failed at one of three steps.
const char* const kSqliteRuns = R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
INSERT INTO runs SELECT printf('00000000-0000-4000-8000-%012d', i), 'SN-' || (i / 3), 'KV-M',
    '16.000 MHz', 'line-' || (i % 8), 'anna', '', '2.1',
    strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01', '+' || (i * 30) || ' seconds'),
    strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01', '+' || (i * 30 + 4) || ' seconds'),
    CASE WHEN i % 7 = 0 THEN 'failed' ELSE 'passed' END, CASE WHEN i % 7 = 0 THEN 1 ELSE 0 END,
    CASE WHEN i % 7 = 0 THEN (CASE i % 3 WHEN 0 THEN 'DAC levels' WHEN 1 THEN 'LED1'
                                          ELSE 'identity' END) END
FROM n)";

const char* const kPostgresRuns = R"(
INSERT INTO runs SELECT '00000000-0000-4000-8000-' || lpad(i::text, 12, '0'), 'SN-' || (i / 3),
    'KV-M', '16.000 MHz', 'line-' || (i % 8), 'anna', '', '2.1',
    to_char(timestamp '2026-01-01' + i * interval '30 seconds', 'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
    to_char(timestamp '2026-01-01' + (i * 30 + 4) * interval '1 second',
            'YYYY-MM-DD"T"HH24:MI:SS.MS"Z"'),
    CASE WHEN i % 7 = 0 THEN 'failed' ELSE 'passed' END, CASE WHEN i % 7 = 0 THEN 1 ELSE 0 END,
    CASE WHEN i % 7 = 0 THEN (CASE i % 3 WHEN 0 THEN 'DAC levels' WHEN 1 THEN 'LED1'
                                          ELSE 'identity' END) END
FROM generate_series(1, $1::integer) AS i)";

void YieldCost(const char* store, kelvo::records::SqlConnection& connection, const char* fill,
               long long runs, const std::string& db) {
    kelvo::records::UpdateSchema(connection, true, 1);
    auto start = Clock::now();
    connection.Query(fill, {runs});
    const double filled = Milliseconds(Clock::now() - start);
    start = Clock::now();
    kelvo::records::UpdateSchema(connection, true);
    const double migrated = Milliseconds(Clock::now() - start);
    connection.Script("ANALYZE");
    const double yield = MedianMs({KELVO_CLI_PATH, "records", "yield", "--db", db}, 5, 0);
    const double since =
        MedianMs({KELVO_CLI_PATH, "records", "yield", "--since", "2026-06-01", "--db", db}, 5, 0);
    const double list = MedianMs({KELVO_CLI_PATH, "records", "--db", db}, 5, 0);
    std::printf(
        "%s, %lld runs: made in %.0f ms, boards migration %.0f ms; records yield %.0f ms, "
        "yield --since (about half) %.0f ms, records (latest 20) %.0f ms\n",
        store, runs, filled, migrated, yield, since, list);
}

}  // namespace

int main(int argc, char** argv) {
    const long long runs = argc > 1 ? std::stoll(argv[1]) : 1'000'000;
    std::string pattern = (fs::temp_directory_path() / "kelvo-records-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path folder = pattern;
    RecordingCost(folder);
    {
        const std::string file = (folder / "yield.sqlite").string();
        auto sqlite = kelvo::records::OpenSqlite(file);
        YieldCost("SQLite", *sqlite, kSqliteRuns, runs, "sqlite:" + file);
    }
    {
        kelvo::testing::PostgresServer server;
        const std::string conninfo = server.NewDatabase();
        auto postgres = kelvo::records::OpenPostgres(conninfo);
        YieldCost("PostgreSQL", *postgres, kPostgresRuns, runs, conninfo);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
