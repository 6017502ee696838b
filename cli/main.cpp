// kelvo-cli: the board's commands from a shell.

#include <cstdio>
#include <string>
#include <vector>

#include "board_actions.h"
#include "cli_request.h"
#include "console.h"
#include "json_text.h"
#include "list_ports.h"
#include "log_command.h"
#include "records_command.h"
#include "selftest.h"
#include "serial_devices.h"

namespace {

using namespace kelvo::cli;

// Gives back an Outcome without printing it; main does the printing. Actions without a case of
// their own go to RunOnBoard.
Outcome Run(const Request& request) {
    switch (request.action) {
        case Action::kHelp: {
            Outcome outcome;
            outcome.text = request.help;
            return outcome;
        }
        case Action::kList:
            return ListPorts();
        case Action::kSearch:
            return SearchBoard();
        case Action::kSelftest:
            return RunSelftest(request);
        case Action::kLink:
            return LinkPort(request.link);
        case Action::kRecords:
            return RunRecords(request);
        default:
            return RunOnBoard(request);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Utf8Output output;
    const ParsedRequest parsed = ParseRequest(Utf8Arguments(argc, argv));
    if (!parsed.request) {
        std::fprintf(stderr, "kelvo-cli: %s\nTry kelvo-cli --help.\n", parsed.error.c_str());
        return kExitBadArguments;
    }
    // The log writes its rows while it runs and returns its own exit status, so it has no Outcome
    // to print. It must branch off here, as the default in Run would pass it to RunOnBoard.
    if (parsed.request->action == Action::kLog) return RunLog(*parsed.request);
    Outcome outcome = Run(*parsed.request);
    for (const std::string& note : outcome.notes)
        std::fprintf(stderr, "kelvo-cli: %s\n", note.c_str());
    // Notes and the error go to stderr with --json too, so stdout holds nothing but the JSON text.
    if (!outcome.error.empty()) std::fprintf(stderr, "kelvo-cli: %s\n", outcome.error.c_str());
    // Help is printed as plain text even with --json.
    if (parsed.request->json && parsed.request->action != Action::kHelp) {
        // "ok" is derived from the exit code, so the two cannot disagree.
        outcome.json["ok"] = outcome.exit_code == kExitDone;
        if (!outcome.error.empty()) outcome.json["error"] = outcome.error;
        std::fputs(JsonText(outcome.json).c_str(), stdout);
    } else {
        std::fputs(outcome.text.c_str(), stdout);
    }
    return outcome.exit_code;
}
