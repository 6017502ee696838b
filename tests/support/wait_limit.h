#pragma once

#include <chrono>

namespace kelvo::testing {

// How long a test waits for something that must come: long enough for a slow and busy
// machine, and it costs time only when the test fails anyway. (Qt's waits take plain ms.)
inline constexpr int kWaitLimitMs = 30000;
inline constexpr std::chrono::milliseconds kWaitLimit{kWaitLimitMs};

}  // namespace kelvo::testing
