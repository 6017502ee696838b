#pragma once

#include "cli_request.h"
#include "outcome.h"

namespace kelvo::cli {

// Carries out a request that names a port: one opening, the identity request first, then
// the command. Exit code 1 when the port does not open, no KelvoM board answers, or the board
// stops answering a read.
Outcome RunOnBoard(const Request& request);

}  // namespace kelvo::cli
