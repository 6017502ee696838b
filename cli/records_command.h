#pragma once

#include "cli_request.h"
#include "outcome.h"

namespace kelvo::cli {

// "records": lists, shows, exports, counts the yield of, sends and draws the recorded
// self-tests. Exit status 1 when the records cannot be read (or the waiting runs not sent).
Outcome RunRecords(const Request& request);

}  // namespace kelvo::cli
