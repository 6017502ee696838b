#pragma once

#include <string>
#include <vector>

#include "db_target.h"
#include "run_record.h"

namespace kelvo::records {

struct Recorded {
    bool kept = false;               // in the target, or in the outbox waiting for it
    std::vector<std::string> notes;  // for stderr: where the run went when not where asked, why
};

// Keeps a run in the target. When the target is a PostgreSQL server that cannot be reached
// (down, or gone in the middle of the transaction), the run waits in the local outbox
// (OutboxFile()) instead. Once a run reached the server, the runs that wait are sent as well.
Recorded RecordRun(const DbTarget& target, const RunRecord& run);

struct Synced {
    long long sent = 0;     // runs the server took (or had already: a send cut off after the
                            // server committed is not repeated)
    long long waiting = 0;  // runs still in the outbox
    std::string error;      // why the sending stopped; empty when all went
};

// Sends the runs that wait in the outbox to the target, each in its own transaction, and takes
// each out of the outbox once the server has it. Nothing waits when the outbox does not exist.
Synced SendWaiting(const DbTarget& target);

}  // namespace kelvo::records
