#pragma once

namespace kelvo {

// The shortest polling interval of the window and of kelvo-cli's log; shorter or negative
// periods poll this often.
inline constexpr int kShortestPollingMs = 100;

}  // namespace kelvo
