/*
 * Stores a run in the chosen database and falls back on a local SQLite outbox when a PostgreSQL
 * server cannot be reached. A waiting run is saved on the server first and deleted from the outbox
 * afterwards, so a sending cut off in between leaves it in both places rather than in neither.
 * RecordRun and SendWaiting share that loop and its running counts, and both turn a StoreError
 * into text for their caller.
 */
#include "recorder.h"

#include <filesystem>
#include <memory>

#include "sqlite_connection.h"
#include "store.h"
#include "store_error.h"

namespace kelvo::records {
namespace {

DbTarget Outbox() {
    return {StoreKind::kSqlite, OutboxFile(), "the outbox " + OutboxFile()};
}

bool OutboxExists() {
    const std::string file = OutboxFile();
    std::error_code ignored;
    // The name is UTF-8, and a path built from a plain string would read it in the local code page
    // on Windows. A check that fails counts as no outbox.
    return std::filesystem::exists(std::filesystem::path(std::u8string(file.begin(), file.end())),
                                   ignored);
}

std::string Runs(long long count) {
    return std::to_string(count) + (count == 1 ? " run" : " runs");
}

// Counts into synced as it goes, so that a sending cut off still tells how far it came.
void SendWaitingTo(SqlConnection& server, Synced& synced) {
    if (!OutboxExists()) return;
    const std::unique_ptr<SqlConnection> outbox = OpenStore(Outbox(), true);
    std::vector<RunRecord> waiting = FindRuns(*outbox, {}, true);
    // Starts at the full number and falls with each run sent: if the third of 3 fails, this ends
    // with 2 sent and 1 waiting.
    synced.waiting = static_cast<long long>(waiting.size());
    // Oldest first, as they happened.
    for (auto run = waiting.rbegin(); run != waiting.rend(); ++run) {
        SaveRun(server, *run);
        Transaction transaction(*outbox, false);
        outbox->Query("DELETE FROM runs WHERE id = $1", {run->id});
        // A board leaves with its last run: when two runs of one serial wait, the first deletion
        // keeps the board's row and the second removes it.
        outbox->Query(
            "DELETE FROM boards WHERE serial = $1 AND NOT EXISTS (SELECT 1 FROM runs "
            "WHERE runs.serial = $1)",
            {run->serial});
        transaction.Commit();
        ++synced.sent;
        --synced.waiting;
    }
}

}  // namespace

Recorded RecordRun(const DbTarget& target, const RunRecord& run) {
    Recorded recorded;
    std::unique_ptr<SqlConnection> store;
    try {
        store = OpenStore(target, true);
        SaveRun(*store, run);
        recorded.kept = true;
    } catch (const StoreError& error) {
        // Only an unreachable server leads to the outbox. Any other fault, or any fault of an
        // SQLite target, is reported and the run is not kept.
        if (target.kind != StoreKind::kPostgres || error.Fault() != StoreFault::kUnreachable) {
            recorded.notes.push_back(std::string("the run was not recorded: ") + error.what());
            return recorded;
        }
        try {
            SaveRun(*OpenStore(Outbox(), true), run);
            recorded.kept = true;
            recorded.notes.push_back(std::string(error.what()) + "; the run waits in " +
                                     OutboxFile() +
                                     " and goes out with the next run or kelvo-cli records sync");
        } catch (const StoreError& outbox_error) {
            recorded.notes.push_back(
                std::string(error.what()) +
                "; the run was not recorded, not even in the outbox: " + outbox_error.what());
        }
        return recorded;
    }
    // The outbox waits for a server: a local file never takes its runs.
    if (target.kind != StoreKind::kPostgres) return recorded;
    Synced synced;
    // The new run is stored by now, so a failure here concerns the waiting ones alone and leaves
    // kept true.
    try {
        SendWaitingTo(*store, synced);
    } catch (const StoreError& error) {
        recorded.notes.push_back(Runs(synced.waiting) +
                                 " still wait in the outbox: " + error.what());
    }
    if (synced.sent > 0) {
        recorded.notes.push_back(Runs(synced.sent) + " that waited in the outbox went to " +
                                 target.shown);
    }
    return recorded;
}

Synced SendWaiting(const DbTarget& target) {
    Synced synced;
    try {
        if (!OutboxExists()) return synced;
        // Counted before the server is opened, so that the number is there even if the server
        // cannot be reached.
        synced.waiting =
            static_cast<long long>(FindRuns(*OpenStore(Outbox(), true), {}, false).size());
        const std::unique_ptr<SqlConnection> server = OpenStore(target, true);
        SendWaitingTo(*server, synced);
    } catch (const StoreError& error) {
        // The counts keep what they had reached when the sending stopped.
        synced.error = error.what();
    }
    return synced;
}

}  // namespace kelvo::records
