#pragma once

#include "cli_request.h"
#include "outcome.h"

namespace kelvo::cli {

// "selftest": checks a board step by step, each in its own opening as the window's actions
// are, and reports every step with what it measured. Exit code 0 when all passed, 1 when one
// failed. Ctrl+C or SIGTERM end it after the step under way, and the outputs still go to rest.
Outcome RunSelftest(const Request& request);

}  // namespace kelvo::cli
