/*
 * Holds the SQL that builds the records' tables as a numbered list and brings a database forward
 * along it. UpdateSchema first reads the version without a lock and returns at once when nothing
 * is to be done. Otherwise it opens an exclusive transaction, reads the version again, runs the
 * steps that are missing and records each in schema_migrations. The highest number in that table
 * is the database's version, so a step and its row have to be committed together.
 */
#include "schema.h"

#include "run_record.h"
#include "store_error.h"

namespace kelvo::records {

// Times are ISO 8601 text in UTC: they sort as text, and read the same from SQLite and
// PostgreSQL. Texts are TEXT without a length limit.
const std::vector<Migration>& Migrations() {
    // Versions must rise down the list: SchemaVersion takes the last entry, and UpdateSchema runs
    // them in this order. A step already recorded is skipped, so an edit to its SQL never reaches
    // databases that have it. Step 2 also fills boards from the runs already kept. Runs of a
    // serial with equal started_at are ordered by id, so each serial gets exactly one first and
    // one last run: of ids "a" and "b" at the same time, "a" is first and "b" last.
    static const std::vector<Migration> migrations = {
        {1, "runs and their steps", R"(
CREATE TABLE runs (
    id TEXT PRIMARY KEY,
    serial TEXT NOT NULL,
    board_identity TEXT NOT NULL,
    crystal TEXT NOT NULL,
    station TEXT NOT NULL,
    operator_name TEXT NOT NULL,
    note TEXT NOT NULL,
    program_version TEXT NOT NULL,
    started_at TEXT NOT NULL,
    ended_at TEXT NOT NULL,
    verdict TEXT NOT NULL CHECK (verdict IN ('passed', 'failed')),
    exit_status INTEGER NOT NULL,
    first_failure TEXT
);
CREATE INDEX runs_by_serial ON runs (serial, started_at, id);
CREATE INDEX runs_by_start ON runs (started_at);
CREATE TABLE steps (
    run_id TEXT NOT NULL REFERENCES runs (id) ON DELETE CASCADE,
    step_no INTEGER NOT NULL,
    name TEXT NOT NULL,
    verdict TEXT NOT NULL CHECK (verdict IN ('passed', 'sent', 'failed')),
    value DOUBLE PRECISION,
    unit TEXT NOT NULL,
    low_limit DOUBLE PRECISION,
    high_limit DOUBLE PRECISION,
    measured TEXT NOT NULL,
    message TEXT NOT NULL,
    PRIMARY KEY (run_id, step_no)
)
)"},
        {2, "boards: each serial's first and latest run, for the yield", R"(
CREATE TABLE boards (
    serial TEXT PRIMARY KEY,
    runs INTEGER NOT NULL,
    first_run_id TEXT NOT NULL,
    first_at TEXT NOT NULL,
    first_station TEXT NOT NULL,
    first_verdict TEXT NOT NULL,
    last_run_id TEXT NOT NULL,
    last_at TEXT NOT NULL,
    last_verdict TEXT NOT NULL
);
INSERT INTO boards (serial, runs, first_run_id, first_at, first_station, first_verdict,
                    last_run_id, last_at, last_verdict)
SELECT b.serial, b.runs, f.id, f.started_at, f.station, f.verdict, l.id, l.started_at, l.verdict
FROM (SELECT serial, COUNT(*) AS runs FROM runs GROUP BY serial) b
JOIN runs f ON f.serial = b.serial AND NOT EXISTS (
    SELECT 1 FROM runs e WHERE e.serial = f.serial
    AND (e.started_at < f.started_at OR (e.started_at = f.started_at AND e.id < f.id)))
JOIN runs l ON l.serial = b.serial AND NOT EXISTS (
    SELECT 1 FROM runs e WHERE e.serial = l.serial
    AND (e.started_at > l.started_at OR (e.started_at = l.started_at AND e.id > l.id)));
-- Holds all that the yield reads, so that a yield over a time reads the index alone.
CREATE INDEX boards_by_first ON boards (first_at, first_station, first_verdict, last_verdict);
CREATE INDEX runs_failed ON runs (first_failure) WHERE first_failure IS NOT NULL
)"},
    };
    return migrations;
}

int SchemaVersion() {
    return Migrations().back().version;
}

namespace {

std::string NewerSchema(int version) {
    return "the records have schema version " + std::to_string(version) +
           ", newer than this kelvo-cli's " + std::to_string(SchemaVersion()) +
           ": it writes nothing there (a newer kelvo-cli does)";
}

// The database's version as a reader sees it, without a lock; 0 when it has no schema yet (or
// cannot say, which the locked path then tells).
int VersionSeen(SqlConnection& connection) {
    try {
        const auto rows = connection.Query("SELECT MAX(version) FROM schema_migrations");
        // MAX over an empty table still gives one row, holding NULL, so front() is there to read
        // and an empty table counts as 0.
        return rows.front().front() ? std::stoi(*rows.front().front()) : 0;
    } catch (const StoreError&) {
        return 0;
    }
}

}  // namespace

int UpdateSchema(SqlConnection& connection, bool for_writing, int upto) {
    const int wanted = upto > 0 ? upto : SchemaVersion();
    // Up to date, or newer: no lock needed, as on every run once the schema is made.
    const int seen = VersionSeen(connection);
    // With `upto` 1 and a database at 2, neither return here applies: the locked path then skips
    // both steps and returns 2.
    if (seen == wanted) return seen;
    if (seen > SchemaVersion()) {
        if (for_writing) throw StoreError(StoreFault::kNewerSchema, NewerSchema(seen));
        return seen;
    }
    Transaction transaction(connection, true);
    connection.Script(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
        "description TEXT NOT NULL, applied_at TEXT NOT NULL)");
    // Read again because another station may have migrated between the first look and the lock: if
    // that look saw 0 and this one sees 2, the loop applies nothing.
    const auto rows = connection.Query("SELECT MAX(version) FROM schema_migrations");
    int version = rows.front().front() ? std::stoi(*rows.front().front()) : 0;
    if (version > SchemaVersion()) {
        if (for_writing) throw StoreError(StoreFault::kNewerSchema, NewerSchema(version));
        // Leaving without Commit rolls the transaction back, so that the newer database stays as
        // it was.
        return version;
    }
    for (const Migration& migration : Migrations()) {
        if (migration.version <= version || migration.version > wanted) continue;
        // Script, not Query, since a step holds several statements.
        connection.Script(migration.statements);
        connection.Query(
            "INSERT INTO schema_migrations (version, description, applied_at) VALUES ($1, $2, "
            "$3)",
            {static_cast<long long>(migration.version), std::string(migration.description),
             UtcNow()});
        version = migration.version;
    }
    // One commit for all steps: if the second fails, the first is rolled back too, and the next
    // call starts from the old version.
    transaction.Commit();
    return version;
}

}  // namespace kelvo::records
