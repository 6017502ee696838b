#pragma once

#include <array>
#include <string_view>

#include "board_state.h"

namespace kelvo::sim {

// The board runs from 5 V (AVCC); an external 4.096 V reference sits on AREF. The internal
// reference is the board's own (kInternalReferenceVolts).
inline constexpr double kSupplyVolts = 5.0;
inline constexpr double kArefVolts = 4.096;

// Waveforms of the DAC repeat every this many seconds.
inline constexpr double kDacPeriodSeconds = 4.0;

using AdcCodes = std::array<std::uint16_t, 8>;

double ReferenceVolts(AdcReference reference);

// The DAC's output level (0..255) at the moment: 0 when off, the minimum in the steady mode,
// and for the waveforms a sawtooth from the minimum to the maximum, a triangle between them
// or a square wave alternating them, each starting at the minimum when set. Modes above 4 are
// off.
std::uint8_t DacOutputLevel(const DacSetting& dac, TimePoint now);
double DacOutputVolts(const DacSetting& dac, TimePoint now);

// What each ADC input is wired to; ADC0 follows the DAC output.
std::string_view AdcChannelName(int channel);
double AdcInputVolts(int channel, const BoardState& state, TimePoint now);

// Conversion codes 0..1023 of the eight inputs under the selected reference, with one step of
// jitter as a real converter shows; an input above the reference reads 1023.
AdcCodes ConvertAdc(const BoardState& state, TimePoint now);

}  // namespace kelvo::sim
