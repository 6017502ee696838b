#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelvo::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitNoBoard = 1;
inline constexpr int kExitBadArguments = 2;

// What one call of kelvo-cli found out, both for people and for scripts.
struct Outcome {
    int exit_code = kExitDone;
    std::string text;                                // stdout, for people
    std::string error;                               // stderr, and "error" in JSON
    std::vector<std::string> notes;                  // stderr only, before the error
    nlohmann::json json = nlohmann::json::object();  // stdout with --json, "ok" added
};

}  // namespace kelvo::cli
