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

inline nlohmann::json Json(const Finished& finished) {
    return nlohmann::json::parse(finished.out, nullptr, false);
}

}  // namespace kelvo::testing
