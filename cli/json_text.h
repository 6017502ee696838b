#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kelvo::cli {

// The JSON that kelvo-cli prints: keys in sorted order, four spaces a level, an empty array or
// object still opened and closed on lines of their own, text in UTF-8 with each byte that is
// no part of a valid UTF-8 sequence written as U+FFFD, and a line feed at the end. Scripts
// may compare kelvo-cli's output byte for byte, so the layout is fixed here, not left to the
// library's defaults.
std::string JsonText(const nlohmann::json& value);

}  // namespace kelvo::cli
