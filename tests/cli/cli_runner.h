#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "child_process.h"

namespace kelvo::testing {

// kelvo-cli run to its end with the test's environment (and so its config home).
inline Finished Cli(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {KELVO_CLI_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunToEnd(command);
}

// kelvo-cli on a terminal of its own (util-linux script gives it a pty for stdout and stderr),
// under the given locale; the terminal's text, both streams in one.
inline Finished CliOnTerminal(const std::vector<std::string>& arguments, const char* locale) {
    std::string command = std::string("LC_ALL=") + locale + " " + KELVO_CLI_PATH;
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    return RunToEnd({"/usr/bin/script", "-q", "-e", "-c", command, "/dev/null"});
}

inline nlohmann::json Json(const Finished& finished) {
    return nlohmann::json::parse(finished.out, nullptr, false);
}

}  // namespace kelvo::testing
