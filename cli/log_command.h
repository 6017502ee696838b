#pragma once

#include "cli_request.h"

namespace kelvo::cli {

// "log": polls the board and writes a CSV row per answered poll to stdout or a file, until the
// count, the duration or a stop signal; returns the exit status (1 when the board was not
// there at the start, after --give-up missed polls in a row, or when writing failed).
int RunLog(const Request& request);

}  // namespace kelvo::cli
