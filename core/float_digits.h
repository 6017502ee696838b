#pragma once

namespace kelvo::core {

// A float as the double with the digits that make that float and no more: 4.8875856f gives
// 4.8875856, not 4.887585639953613. Volts leave the programs this way (kelvo-cli's JSON,
// libkelvo), so that a reader sees the digits the window computed.
double ShortestDouble(float value);

}  // namespace kelvo::core
