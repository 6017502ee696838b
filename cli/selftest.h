#pragma once

#include "cli_request.h"
#include "outcome.h"
#include "selftest_steps.h"

namespace kelvo::cli {

// "selftest": checks a board step by step, each in its own opening as the window's actions
// are, and reports every step with what it measured. Exit code 0 when all passed, 1 when one
// failed. Ctrl+C or SIGTERM end it after the step under way, and the outputs still go to rest.
Outcome RunSelftest(const Request& request);

struct NamedReport {
    std::string name;
    StepReport report;
};

// The report of the steps that ran, for people and as JSON. A step that could only send its
// bytes counts neither as passed nor as failed: the test passes when every measured step
// passed and the sent ones went out.
Outcome SelftestOutcome(const std::string& port, const std::vector<NamedReport>& steps);

// A step's verdict as the JSON and the records say it: "passed", "sent" or "failed".
const char* VerdictWord(Verdict verdict);

}  // namespace kelvo::cli
