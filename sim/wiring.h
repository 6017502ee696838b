#pragma once

#include "board_state.h"

namespace kelvo::sim {

// What is connected to the board's port pins. LED1 and LED2 hang on PB6 and PB7 (lit when the
// pin is an output driven high); four push buttons on PC0..PC3 pull to ground when pressed;
// PD7 sees an external square wave of 0.5 Hz; PE0/PE1 are the serial line (RXD idles high,
// TXD is an output). Every other pin is unconnected.

inline constexpr std::uint8_t kLed1Bit = 1u << 6;
inline constexpr std::uint8_t kLed2Bit = 1u << 7;

// Register contents after power-on: LED pins and TXD as outputs, pull-ups on the buttons.
PortRun PowerOnPort();
PortRun PowerOnDdr();

// What a read of the PIN registers returns: an output pin reads what PORT drives, an input
// pin reads what drives it from outside; an unconnected input reads 1 with its pull-up
// (PORT 1) and 0 without.
PortRun PinLevels(const BoardState& state, TimePoint now);

bool Led1Lit(const BoardState& state);
bool Led2Lit(const BoardState& state);

}  // namespace kelvo::sim
