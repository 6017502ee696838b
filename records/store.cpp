/*
 * Saves test runs with their steps and reads them back as listings and yield figures, with the
 * same SQL for SQLite and PostgreSQL. OpenStore brings the schema up to date before it hands out a
 * connection, and the other functions work on a connection passed to them. SaveRun writes a run,
 * its steps and a per-serial summary row in boards within one transaction. FindRuns and RunsOf
 * read runs first and attach the steps with a second query, while Yield takes pass counts from
 * boards and failures from runs. Filter texts reach the database as bound parameters collected by
 * Where, not as SQL text.
 */
#include "store.h"

#include <map>

#include "postgres_connection.h"
#include "schema.h"
#include "sqlite_connection.h"

namespace kelvo::records {
namespace {

// A WHERE clause of fixed SQL with the filter's values as bound parameters.
class Where {
  public:
    // An empty value adds no test, which is how an empty filter field selects everything. The
    // value is stored before the text is built, so the list's size is its 1-based placeholder
    // number: a serial and then a station give " WHERE r.serial = $1 AND r.station = $2".
    void Add(const std::string& test, const std::string& value) {
        if (value.empty()) return;
        params_.emplace_back(value);
        sql_ += (sql_.empty() ? " WHERE " : " AND ") + test + " $" + std::to_string(params_.size());
    }
    // A test of fixed SQL, with no value.
    void AddFixed(const std::string& test) { sql_ += (sql_.empty() ? " WHERE " : " AND ") + test; }
    // One more value the column may have: alternatives are joined by OR.
    void AddAlternative(const std::string& test, const std::string& value) {
        // Unlike Add, this keeps an empty value as a real alternative. The OR is not put in
        // parentheses, so mixing it with Add in one clause would regroup the tests, because AND
        // binds tighter.
        params_.emplace_back(value);
        sql_ += (sql_.empty() ? " WHERE " : " OR ") + test + " $" + std::to_string(params_.size());
    }
    const std::string& Sql() const { return sql_; }
    const std::vector<SqlParam>& Params() const { return params_; }

  private:
    std::string sql_;
    std::vector<SqlParam> params_;
};

// Until is inclusive to its precision: everything that begins with it sorts below it + "~".
std::string UntilBound(const std::string& until) {
    // An empty bound stays empty so that Where::Add drops it; a lone "~" would become a real test.
    // For "2026-12" the bound is "2026-12~", which sorts above "2026-12-31" because "~" comes
    // after "-" in ASCII.
    return until.empty() ? until : until + "~";
}

// The filter's limit is not part of the clause: a caller that wants it must add it to its own
// query.
Where RunWhere(const RunFilter& filter) {
    Where where;
    where.Add("r.serial =", filter.serial);
    where.Add("r.started_at >=", filter.since);
    where.Add("r.started_at <", UntilBound(filter.until));
    where.Add("r.station =", filter.station);
    where.Add("r.verdict =", filter.verdict);
    return where;
}

// RunOf reads these columns by position, so both must change together. The subquery yields the
// attempt number by counting the serial's runs up to and including this one, with equal start
// times ordered by id: the second of three runs gets 2, even when the filter leaves out the first.
const char* const kRunColumns =
    "r.id, r.serial, r.board_identity, r.crystal, r.station, r.operator_name, r.note, "
    "r.program_version, r.started_at, r.ended_at, r.verdict, r.exit_status, "
    "(SELECT COUNT(*) FROM runs o WHERE o.serial = r.serial AND (o.started_at < r.started_at "
    "OR (o.started_at = r.started_at AND o.id <= r.id)))";

std::string Text(const std::optional<std::string>& value) {
    return value.value_or("");
}

// A null stays empty rather than becoming 0, so a missing limit differs from a limit of zero. Text
// that does not start with a number makes std::stod throw.
std::optional<double> Number(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return std::stod(*value);
}

long long Count(const std::optional<std::string>& value) {
    return value ? std::stoll(*value) : 0;
}

RunRecord RunOf(const SqlRow& row) {
    RunRecord run;
    run.id = Text(row[0]);
    run.serial = Text(row[1]);
    run.board_identity = Text(row[2]);
    run.crystal = Text(row[3]);
    run.station = Text(row[4]);
    run.operator_name = Text(row[5]);
    run.note = Text(row[6]);
    run.program_version = Text(row[7]);
    run.started_at = Text(row[8]);
    run.ended_at = Text(row[9]);
    run.verdict = Text(row[10]);
    run.exit_status = static_cast<int>(Count(row[11]));
    run.attempt = static_cast<int>(Count(row[12]));
    return run;
}

// The steps of the runs that where selects, each run's in their order. A few runs (the latest
// so many) are asked for by their ids instead.
void AddSteps(SqlConnection& store, Where where, std::vector<RunRecord>& runs) {
    // The map points into the vector, so runs must not grow or be reordered while the steps are
    // being attached.
    std::map<std::string, RunRecord*> by_id;
    for (RunRecord& run : runs) by_id[run.id] = &run;
    // Up to 100 runs are named by id, one parameter each, so a short listing does not fetch the
    // steps of everything its filter matches. Above that the caller's clause is reused, which
    // keeps the number of parameters small.
    if (runs.size() <= 100) {
        where = Where();
        for (const RunRecord& run : runs) where.AddAlternative("r.id =", run.id);
    }
    // With no runs the id clause just built is empty too, and the query below would read the steps
    // of the whole table.
    if (runs.empty()) return;
    const auto rows = store.Query(
        "SELECT s.run_id, s.name, s.verdict, s.value, s.unit, s.low_limit, s.high_limit, "
        "s.measured, s.message FROM steps s JOIN runs r ON r.id = s.run_id" +
            where.Sql() + " ORDER BY s.run_id, s.step_no",
        where.Params());
    for (const SqlRow& row : rows) {
        const auto run = by_id.find(Text(row[0]));
        // The caller's clause carries no limit, so it can match runs that the listing cut off;
        // their steps are dropped here.
        if (run == by_id.end()) continue;
        run->second->steps.push_back({Text(row[1]), Text(row[2]), Number(row[3]), Text(row[4]),
                                      Number(row[5]), Number(row[6]), Text(row[7]), Text(row[8])});
    }
}

SqlParam Optional(const std::optional<double>& value) {
    if (!value) return std::monostate{};
    return *value;
}

void Add(YieldRow& row, long long boards, long long first_pass, long long final_pass) {
    row.boards += boards;
    row.first_pass += first_pass;
    row.final_pass += final_pass;
}

// The map iterates in key order, so days come out oldest first and stations in byte order of their
// names.
std::vector<YieldRow> Rows(const std::map<std::string, YieldRow>& keyed) {
    std::vector<YieldRow> rows;
    for (const auto& [key, row] : keyed) rows.push_back(row);
    return rows;
}

}  // namespace

// If UpdateSchema throws, the unique_ptr releases the connection and the caller gets no store. A
// target of any kind other than kSqlite is opened as PostgreSQL.
std::unique_ptr<SqlConnection> OpenStore(const DbTarget& target, bool for_writing) {
    std::unique_ptr<SqlConnection> store = target.kind == StoreKind::kSqlite
                                               ? OpenSqlite(target.location)
                                               : OpenPostgres(target.location);
    UpdateSchema(*store, for_writing);
    return store;
}

// The run is inserted first because its id decides whether anything else happens. The boards row
// is then created with this run as both first and last, or updated by comparing (time, run id)
// pairs, so equal times are settled by id. In an SQL UPDATE every right-hand side sees the old
// row, so changing first_run_id does not disturb the later comparisons. A run older than the
// stored first replaces the first_ columns, leaves the last_ columns alone and still raises runs
// by one.
bool SaveRun(SqlConnection& store, const RunRecord& run) {
    Transaction transaction(store, false);
    const std::string failure = FirstFailure(run);
    const auto inserted = store.Query(
        "INSERT INTO runs (id, serial, board_identity, crystal, station, operator_name, note, "
        "program_version, started_at, ended_at, verdict, exit_status, first_failure) VALUES ($1, "
        "$2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13) ON CONFLICT (id) DO NOTHING "
        "RETURNING id",
        {run.id, run.serial, run.board_identity, run.crystal, run.station, run.operator_name,
         run.note, run.program_version, run.started_at, run.ended_at, run.verdict,
         static_cast<long long>(run.exit_status),
         failure.empty() ? SqlParam() : SqlParam(failure)});
    // RETURNING gives a row only for a real insert, so no row means the id was already there.
    // Leaving here keeps a resent run from adding its steps again or being counted twice in
    // boards.
    if (inserted.empty()) return false;
    long long number = 0;
    // Steps are numbered from 1 in list order; AddSteps sorts by this number to restore that
    // order.
    for (const StepRecord& step : run.steps) {
        store.Query(
            "INSERT INTO steps (run_id, step_no, name, verdict, value, unit, low_limit, "
            "high_limit, measured, message) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
            {run.id, ++number, step.name, step.verdict, Optional(step.value), step.unit,
             Optional(step.low_limit), Optional(step.high_limit), step.measured, step.message});
    }
    // A run that arrives late (from an outbox) may be a serial's first or latest by its start.
    store.Query(
        "INSERT INTO boards (serial, runs, first_run_id, first_at, first_station, first_verdict, "
        "last_run_id, last_at, last_verdict) VALUES ($1, 1, $2, $3, $4, $5, $2, $3, $5) "
        "ON CONFLICT (serial) DO UPDATE SET runs = boards.runs + 1, "
        "first_run_id = CASE WHEN (excluded.first_at, excluded.first_run_id) < (boards.first_at, "
        "boards.first_run_id) THEN excluded.first_run_id ELSE boards.first_run_id END, "
        "first_station = CASE WHEN (excluded.first_at, excluded.first_run_id) < "
        "(boards.first_at, boards.first_run_id) THEN excluded.first_station ELSE "
        "boards.first_station END, "
        "first_verdict = CASE WHEN (excluded.first_at, excluded.first_run_id) < "
        "(boards.first_at, boards.first_run_id) THEN excluded.first_verdict ELSE "
        "boards.first_verdict END, "
        "first_at = CASE WHEN (excluded.first_at, excluded.first_run_id) < (boards.first_at, "
        "boards.first_run_id) THEN excluded.first_at ELSE boards.first_at END, "
        "last_run_id = CASE WHEN (excluded.last_at, excluded.last_run_id) > (boards.last_at, "
        "boards.last_run_id) THEN excluded.last_run_id ELSE boards.last_run_id END, "
        "last_verdict = CASE WHEN (excluded.last_at, excluded.last_run_id) > (boards.last_at, "
        "boards.last_run_id) THEN excluded.last_verdict ELSE boards.last_verdict END, "
        "last_at = CASE WHEN (excluded.last_at, excluded.last_run_id) > (boards.last_at, "
        "boards.last_run_id) THEN excluded.last_at ELSE boards.last_at END",
        {run.serial, run.id, run.started_at, run.station, run.verdict});
    transaction.Commit();
    return true;
}

std::vector<RunRecord> FindRuns(SqlConnection& store, const RunFilter& filter, bool with_steps) {
    const Where where = RunWhere(filter);
    std::string sql = std::string("SELECT ") + kRunColumns + " FROM runs r" + where.Sql() +
                      " ORDER BY r.started_at DESC, r.id DESC";
    // The limit works on the latest runs because the order is descending. Zero or a negative limit
    // adds no LIMIT.
    if (filter.limit > 0) sql += " LIMIT " + std::to_string(filter.limit);
    std::vector<RunRecord> runs;
    for (const SqlRow& row : store.Query(sql, where.Params())) runs.push_back(RunOf(row));
    // The clause is passed on without the limit; AddSteps itself keeps to the runs in the list.
    if (with_steps) AddSteps(store, where, runs);
    return runs;
}

// The text is tried as a run id first, and as a serial only when no run has that id, so an id wins
// over an equal serial. The order here is oldest first, the reverse of FindRuns.
std::vector<RunRecord> RunsOf(SqlConnection& store, const std::string& run_or_serial) {
    for (const char* column : {"r.id =", "r.serial ="}) {
        Where where;
        where.Add(column, run_or_serial);
        std::vector<RunRecord> runs;
        for (const SqlRow& row : store.Query(std::string("SELECT ") + kRunColumns + " FROM runs r" +
                                                 where.Sql() + " ORDER BY r.started_at, r.id",
                                             where.Params())) {
            runs.push_back(RunOf(row));
        }
        if (!runs.empty()) {
            AddSteps(store, where, runs);
            return runs;
        }
    }
    return {};
}

// Two queries make the report. The first groups boards by the day and station of their first run,
// and each group is added to the total, its day and its station. The second counts failed runs by
// step. A board that failed on Monday and passed on Tuesday counts under Monday in boards and
// final_pass, but not in first_pass.
YieldReport Yield(SqlConnection& store, const RunFilter& filter) {
    Where boards;
    boards.Add("serial =", filter.serial);
    boards.Add("first_at >=", filter.since);
    boards.Add("first_at <", UntilBound(filter.until));
    boards.Add("first_station =", filter.station);
    // One pass over the boards, by day and station together: a few thousand groups at most,
    // summed up here into the days, the stations and the whole.
    YieldReport report;
    std::map<std::string, YieldRow> days;
    std::map<std::string, YieldRow> stations;
    for (const SqlRow& row : store.Query(
             "SELECT SUBSTR(first_at, 1, 10), first_station, COUNT(*), SUM(CASE WHEN "
             "first_verdict = 'passed' THEN 1 ELSE 0 END), SUM(CASE WHEN last_verdict = 'passed' "
             "THEN 1 ELSE 0 END) FROM boards" +
                 boards.Sql() + " GROUP BY 1, 2",
             boards.Params())) {
        const std::string day = Text(row[0]);
        const std::string station = Text(row[1]);
        const long long counts[] = {Count(row[2]), Count(row[3]), Count(row[4])};
        // Indexing creates the row at zero on first sight; the key is set here because Add only
        // touches the counts.
        days[day].key = day;
        stations[station].key = station;
        for (YieldRow* sum : {&report.total, &days[day], &stations[station]}) {
            Add(*sum, counts[0], counts[1], counts[2]);
        }
    }
    report.by_day = Rows(days);
    report.by_station = Rows(stations);
    // A failed run has a first failure, and the index of failed runs holds only those.
    RunFilter any = filter;
    // A verdict of "passed" combined with the first_failure test would leave no failures to count,
    // so the verdict is dropped and first_failure alone picks the failed runs.
    any.verdict.clear();
    Where where = RunWhere(any);
    where.AddFixed("r.first_failure IS NOT NULL");
    for (const SqlRow& row :
         store.Query("SELECT r.first_failure, COUNT(*) AS failed_runs FROM runs r" + where.Sql() +
                         " GROUP BY r.first_failure ORDER BY failed_runs DESC, r.first_failure",
                     where.Params())) {
        report.failures.push_back({Text(row[0]), Count(row[1])});
    }
    return report;
}

}  // namespace kelvo::records
