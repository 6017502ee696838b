/*
 * Searches the COM ports for a board and reports its port and identity as text and JSON, or an
 * error with the no-board exit code.
 */
#include "board_search.h"
#include "board_words.h"
#include "list_ports.h"

namespace kelvo::cli {

Outcome SearchBoard() {
    Outcome outcome;
    if (const std::optional<FoundBoard> found = SearchComPorts()) {
        outcome.text = found->port + "  " + found->identity + "\n";
        outcome.json["port"] = found->port;
        outcome.json["identity"] = found->identity;
        return outcome;
    }
    outcome.exit_code = kExitNoBoard;
    outcome.error = NoBoardOnAnyPortWords() + " (kelvo-cli list tells why)";
    return outcome;
}

}  // namespace kelvo::cli
