// The records' store in-process, the same cases on SQLite and on a real PostgreSQL server:
// what goes in comes back as given, a run sent twice is kept once, attempts and yields count
// right also for runs that arrive late, migrations keep every row, and a newer schema is
// never written.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "postgres_connection.h"
#include "postgres_server.h"
#include "recorder.h"
#include "schema.h"
#include "sqlite_connection.h"
#include "store.h"
#include "store_error.h"
#include "temp_folder.h"

namespace kelvo::records {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// One kind of database to run the suite on; the name becomes the last part of the test's name.
struct StoreCase {
    const char* name;
    StoreKind kind;
};

// Each test gets its own folder and its own empty database, so the exact row counts below hold
// whatever ran before, even though all PostgreSQL cases share one server.
class StoreTest : public ::testing::TestWithParam<StoreCase> {
  protected:
    StoreTest() {
        setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);  // the outbox's folder
        if (GetParam().kind == StoreKind::kSqlite) {
            const std::string file = (folder.Path() / "records.sqlite").string();
            target = {StoreKind::kSqlite, file, file};
        } else {
            // The server is asked for only in this branch, so a run of the SQLite cases alone
            // never starts one.
            const std::string conninfo = testing::SharedPostgresServer().NewDatabase();
            target = {StoreKind::kPostgres, conninfo, conninfo};
        }
    }

    // Each call makes another connection to the same target. What Count reads through it has
    // therefore been committed, not merely written in the test's own session.
    std::unique_ptr<SqlConnection> Open() { return OpenStore(target, true); }

    long long Count(const std::string& table) {
        // COUNT gives one row with one cell that is never NULL, so the cell is taken without a
        // check. The table name goes into the SQL as it is: pass only literal names.
        return std::stoll(*Open()->Query("SELECT COUNT(*) FROM " + table).front().front());
    }

    TempFolder folder{"kelvo-records"};
    DbTarget target;
};

// A run of a board; a failing step has its value against its limits.
RunRecord BoardRun(const std::string& serial, const std::string& started, bool passed,
                   const std::string& station = "bench-1") {
    // The three steps cover the optional fields: "identity" has no value and no limits, "DAC
    // levels" has a value and both limits, "DAC waveforms" has a low limit only. A failed run
    // reads 9 against 0 to 4, a passed one reads 1. Each call takes a new id, so two calls with
    // the same arguments are two runs; to repeat a send, save the same object again.
    RunRecord run;
    run.id = NewRunId();
    run.serial = serial;
    run.board_identity = "KV-M simulated board 1.0";
    run.crystal = "16.000 MHz";
    run.station = station;
    run.operator_name = "anna";
    run.program_version = "2.1";
    run.started_at = started;
    run.ended_at = started;
    run.verdict = passed ? "passed" : "failed";
    run.exit_status = passed ? 0 : 1;
    run.steps = {{"identity", "passed", std::nullopt, "", std::nullopt, std::nullopt,
                  "KV-M simulated board 1.0", ""},
                 {"DAC levels", passed ? "passed" : "failed", passed ? 1.0 : 9.0, "ADC steps", 0.0,
                  4.0, "0 -> 9 (0)", passed ? "" : "ADC0 read 9 at DAC level 0"},
                 {"DAC waveforms", "passed", 130.0, "ADC steps", 128.0, std::nullopt, "moved", ""}};
    return run;
}

TEST_P(StoreTest, KeepsTextsAsGivenAndARunSentTwiceOnce) {
    // The quote and semicolon would end the literal and start a new statement if the serial were
    // pasted into the SQL text, so this passes only when texts travel as data.
    RunRecord run = BoardRun("SN'1\"; DROP TABLE runs; --", "2026-12-01T08:00:00.000Z", false);
    run.operator_name = "Анна Петровна 🔧";
    run.note = std::string(10 * 1024, 'x') + "'\";\n\\ ünïcödé";
    run.station = "станция №1; 'A'";
    const auto store = Open();
    EXPECT_TRUE(SaveRun(*store, run));
    EXPECT_FALSE(SaveRun(*store, run));  // the send was repeated after a cut connection
    const std::vector<RunRecord> back = RunsOf(*store, run.serial);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].id, run.id);
    EXPECT_EQ(back[0].serial, run.serial);
    EXPECT_EQ(back[0].operator_name, run.operator_name);
    EXPECT_EQ(back[0].note, run.note);
    EXPECT_EQ(back[0].station, run.station);
    EXPECT_EQ(back[0].attempt, 1);
    ASSERT_EQ(back[0].steps.size(), 3u);
    const StepRecord& levels = back[0].steps[1];
    EXPECT_EQ(levels.name, "DAC levels");
    EXPECT_EQ(levels.verdict, "failed");
    EXPECT_EQ(levels.value, 9.0);
    EXPECT_EQ(levels.unit, "ADC steps");
    EXPECT_EQ(levels.low_limit, 0.0);
    EXPECT_EQ(levels.high_limit, 4.0);
    EXPECT_EQ(levels.message, "ADC0 read 9 at DAC level 0");
    // A missing value or limit must come back as missing, not as 0, which is a real low limit in
    // "DAC levels".
    EXPECT_FALSE(back[0].steps[0].value);
    EXPECT_FALSE(back[0].steps[2].high_limit);
    // The tables are counted directly as well, since a repeated send could leave its steps behind:
    // 3 rows are right, 6 would mean they were stored twice.
    EXPECT_EQ(Count("runs"), 1);
    EXPECT_EQ(Count("steps"), 3);
}

TEST_P(StoreTest, AttemptsAndYieldCountBoardsByTheirFirstRunAlsoWhenARunArrivesLate) {
    const auto store = Open();
    // A passes at once; B fails, then passes on another station the next day; C fails twice.
    SaveRun(*store, BoardRun("A", "2026-12-01T08:00:00.000Z", true));
    SaveRun(*store, BoardRun("B", "2026-12-01T09:00:00.000Z", false));
    SaveRun(*store, BoardRun("B", "2026-12-02T09:00:00.000Z", true, "bench-2"));
    SaveRun(*store, BoardRun("C", "2026-12-02T10:00:00.000Z", false, "bench-2"));
    // C's first run comes last, from an outbox: it still counts as C's first.
    SaveRun(*store, BoardRun("C", "2026-12-02T07:00:00.000Z", false, "bench-2"));

    const std::vector<RunRecord> b = RunsOf(*store, "B");
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].attempt, 1);
    EXPECT_EQ(b[1].attempt, 2);
    EXPECT_EQ(b[1].station, "bench-2");
    const std::vector<RunRecord> c = RunsOf(*store, "C");
    ASSERT_EQ(c.size(), 2u);
    // The 07:00 run was saved after the 10:00 one and is still attempt 1, so attempts follow the
    // start time and not the order of saving.
    EXPECT_EQ(c[0].started_at, "2026-12-02T07:00:00.000Z");
    EXPECT_EQ(c[0].attempt, 1);

    const YieldReport report = Yield(*store, {});
    EXPECT_EQ(report.total.boards, 3);
    EXPECT_EQ(report.total.first_pass, 1);  // A
    EXPECT_EQ(report.total.final_pass, 2);  // A and B
    ASSERT_EQ(report.by_day.size(), 2u);
    // A board belongs to the day of its first run. A and B fall on 1 December, and B counts there
    // as a final pass although it passed on the 2nd; only C is left for 2 December.
    EXPECT_EQ(report.by_day[0].key, "2026-12-01");
    EXPECT_EQ(report.by_day[0].boards, 2);
    EXPECT_EQ(report.by_day[0].final_pass, 2);
    EXPECT_EQ(report.by_day[1].key, "2026-12-02");
    EXPECT_EQ(report.by_day[1].boards, 1);
    // Stations follow the same rule: B's retry on bench-2 leaves it with bench-1, which has A and
    // B.
    ASSERT_EQ(report.by_station.size(), 2u);
    EXPECT_EQ(report.by_station[0].key, "bench-1");
    EXPECT_EQ(report.by_station[0].boards, 2);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].step, "DAC levels");
    // Failures count runs, not boards: one of B and two of C make 3.
    EXPECT_EQ(report.failures[0].runs, 3);

    // B has a run on 2 December too, but its first one was the day before, so the filter leaves C
    // alone.
    RunFilter second_day;
    second_day.since = "2026-12-02";
    EXPECT_EQ(Yield(*store, second_day).total.boards, 1);
}

TEST_P(StoreTest, FiltersSelectBySerialStationVerdictAndTime) {
    const auto store = Open();
    SaveRun(*store, BoardRun("A", "2026-12-01T08:00:00.000Z", true));
    // B starts in the last millisecond of 1 December and C in the first of the 2nd, so an "until"
    // that stops at midnight of the 1st, or runs one step too far, gives a wrong list.
    SaveRun(*store, BoardRun("B", "2026-12-01T23:59:59.999Z", false, "bench-2"));
    SaveRun(*store, BoardRun("C", "2026-12-02T00:00:00.000Z", true, "bench-2"));
    struct Case {
        const char* name;
        // The cases fill it by position: serial, since, until, station, verdict, limit. An empty
        // text does not filter, and a limit of 0 does not cut the list, as the station case with
        // its two runs shows.
        RunFilter filter;
        std::vector<std::string> serials;  // latest first
    };
    const std::vector<Case> cases = {
        {"all", {}, {"C", "B", "A"}},
        {"serial", {"B", "", "", "", "", 0}, {"B"}},
        {"station", {"", "", "", "bench-2", "", 0}, {"C", "B"}},
        {"verdict", {"", "", "", "", "passed", 0}, {"C", "A"}},
        {"a whole day until", {"", "", "2026-12-01", "", "", 0}, {"B", "A"}},
        {"since a time", {"", "2026-12-01T09:00", "", "", "", 0}, {"C", "B"}},
        {"limit", {"", "", "", "", "", 1}, {"C"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> serials;
        for (const RunRecord& run : FindRuns(*store, c.filter, false))
            serials.push_back(run.serial);
        // Comparing whole vectors checks the order along with the choice of runs.
        EXPECT_EQ(serials, c.serials) << c.name;
    }
}

TEST_P(StoreTest, MigrationsRunOnceAndKeepEveryRow) {
    {
        // A plain connection bypasses OpenStore, so that the schema can be held at version 1 while
        // old rows go in. The block closes it before the store is opened on the same database.
        const auto first = target.kind == StoreKind::kSqlite ? OpenSqlite(target.location)
                                                             : OpenPostgres(target.location);
        ASSERT_EQ(UpdateSchema(*first, true, 1), 1);
        // Rows of a station that ran the first schema.
        first->Script(
            "INSERT INTO runs VALUES ('r1', 'A', 'KV', '16', 'bench-1', 'anna', '', '2.0', "
            "'2026-12-01T08:00:00.000Z', '2026-12-01T08:00:04.000Z', 'failed', 1, 'LED1'); "
            "INSERT INTO runs VALUES ('r2', 'A', 'KV', '16', 'bench-2', 'anna', '', '2.0', "
            "'2026-12-01T09:00:00.000Z', '2026-12-01T09:00:04.000Z', 'passed', 0, NULL); "
            "INSERT INTO steps VALUES ('r1', 1, 'LED1', 'failed', NULL, '', NULL, NULL, '', "
            "'did not switch')");
    }
    const auto store = Open();
    // Asking for the update again on an open store must change nothing: the table then holds one
    // row for each migration, with none recorded twice.
    EXPECT_EQ(UpdateSchema(*store, true), SchemaVersion());
    EXPECT_EQ(Count("schema_migrations"), static_cast<long long>(Migrations().size()));
    EXPECT_EQ(Count("runs"), 2);
    EXPECT_EQ(Count("steps"), 1);
    // The old rows must also count correctly: r1 failed on bench-1 and r2 passed an hour later on
    // bench-2, which is one board, no first pass, one final pass, credited to bench-1.
    const YieldReport report = Yield(*store, {});
    EXPECT_EQ(report.total.boards, 1);
    EXPECT_EQ(report.total.first_pass, 0);
    EXPECT_EQ(report.total.final_pass, 1);
    EXPECT_EQ(report.by_station.front().key, "bench-1");
}

TEST_P(StoreTest, ANewerSchemaIsReadButNeverWritten) {
    SaveRun(*Open(), BoardRun("A", "2026-12-01T08:00:00.000Z", true));
    // Version 99 stands above the program's own, so the database looks like one that a later
    // program has already migrated.
    Open()->Query("INSERT INTO schema_migrations VALUES (99, 'from the future', 'later')");
    try {
        // Opening and saving are both inside the try, so a refusal at either point passes.
        SaveRun(*Open(), BoardRun("B", "2026-12-01T09:00:00.000Z", true));
        FAIL() << "a newer schema was written";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.Fault(), StoreFault::kNewerSchema);
        EXPECT_NE(std::string(error.what()).find("schema version 99"), std::string::npos);
    }
    // Opened with false, the store can still be read. The single run is A, which also shows that
    // nothing of B was written.
    EXPECT_EQ(FindRuns(*OpenStore(target, false), {}, false).size(), 1u);
}

TEST_P(StoreTest, ARunThatReachedTheServerBeforeTheCutIsNotSentTwice) {
    const RunRecord run = BoardRun("A", "2026-12-01T08:00:00.000Z", true);
    // The server committed, the answer was lost: the run is in both places.
    SaveRun(*Open(), run);
    // The same object goes into the outbox, so both copies carry one id, by which the server can
    // tell that it already has the run.
    SaveRun(*OpenStore({StoreKind::kSqlite, OutboxFile(), "outbox"}, true), run);
    const Synced synced = SendWaiting(target);
    EXPECT_EQ(synced.error, "");
    // The run counts as sent although the server already had it: what matters is that it leaves
    // the outbox. Were it refused as a duplicate, it would wait there for good.
    EXPECT_EQ(synced.sent, 1);
    EXPECT_EQ(synced.waiting, 0);
    EXPECT_EQ(Count("runs"), 1);
    EXPECT_EQ(Count("steps"), 3);
    EXPECT_EQ(
        FindRuns(*OpenStore({StoreKind::kSqlite, OutboxFile(), "outbox"}, false), {}, false).size(),
        0u);
    EXPECT_EQ(Yield(*Open(), {}).total.boards, 1);
}

TEST(PostgresStoreTest, AConnectionCutInTheMiddleOfARunIsUnreachableAndKeepsNothing) {
    const std::string conninfo = testing::SharedPostgresServer().NewDatabase();
    const DbTarget target{StoreKind::kPostgres, conninfo, conninfo};
    const auto station = OpenStore(target, true);
    // Asked over the station's own connection, this is the process that serves it, and so the one
    // to end from a second connection.
    const std::string backend = *station->Query("SELECT pg_backend_pid()").front().front();
    {
        Transaction transaction(*station, false);
        station->Query(
            "INSERT INTO runs VALUES ('r1', 'A', 'KV', '16', 'bench-1', 'anna', '', "
            "'2.1', '2026-12-01T08:00:00.000Z', '2026-12-01T08:00:04.000Z', "
            "'passed', 0, NULL)");
        // The network goes: the server ends the station's connection under its transaction.
        OpenPostgres(conninfo)->Query("SELECT pg_terminate_backend($1::integer)", {backend});
        try {
            transaction.Commit();
            FAIL() << "a cut connection committed";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.Fault(), StoreFault::kUnreachable) << error.what();
        }
    }
    // A new connection is needed, since the first is dead. The server rolls back an open
    // transaction when its session ends, so r1 must not be there.
    EXPECT_EQ(FindRuns(*OpenStore(target, false), {}, false).size(), 0u);
}

// The last argument names the instances, giving endings such as /sqlite and /postgres instead of
// /0 and /1. Names must be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest,
                         ::testing::Values(StoreCase{"sqlite", StoreKind::kSqlite},
                                           StoreCase{"postgres", StoreKind::kPostgres}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvo::records
