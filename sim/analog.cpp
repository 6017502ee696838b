/*
 * Computes a simulated board's analog signals purely from the state and time passed in, so equal
 * arguments give equal results. ConvertAdc takes each input's voltage from AdcInputVolts, scales
 * it by ReferenceVolts and adds jitter. Input 0 runs through DacOutputVolts and DacOutputLevel, so
 * a new DAC setting shows in the next conversion. DAC waveforms count from dac.since, the other
 * moving signals from power-on.
 */
#include "analog.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvo::sim {
namespace {

constexpr double kFullScale = 1023.0;

double Sine(double seconds, double period) {
    return std::sin(2.0 * std::numbers::pi * seconds / period);
}

// 0 at the start of a period, rising to 1 at its end.
double Phase(double seconds, double period) {
    // The time must not be negative: fmod keeps the sign, and the phase would drop below 0.
    return std::fmod(seconds, period) / period;
}

double Triangle(double seconds, double period) {
    const double phase = Phase(seconds, period);
    return phase < 0.5 ? 2.0 * phase : 2.0 * (1.0 - phase);
}

// -1, 0 or +1, changing every 100 ms and differently per channel.
int Jitter(int channel, double seconds) {
    const auto tick = static_cast<long long>(seconds * 10.0);
    // The tick / 3 term shifts the pattern every third tick, so it does not simply repeat 0, 1, 2.
    // Tick 3 on channel 0 gives (21 + 0 + 1) % 3 - 1 = 0.
    return static_cast<int>((tick * 7 + channel * 5 + tick / 3) % 3) - 1;
}

}  // namespace

double ReferenceVolts(AdcReference reference) {
    switch (reference) {
        case AdcReference::kAref:
            return kArefVolts;
        case AdcReference::kAvcc:
            return kSupplyVolts;
        case AdcReference::kInternal:
            return kInternalReferenceVolts;
    }
    return kSupplyVolts;
}

std::uint8_t DacOutputLevel(const DacSetting& dac, TimePoint now) {
    const double seconds = std::chrono::duration<double>(now - dac.since).count();
    const double low = dac.minimum;
    // Signed, so a minimum above the maximum gives a falling ramp instead of wrapping.
    const double span = static_cast<double>(dac.maximum) - low;
    double level = 0.0;
    switch (dac.mode) {
        case kDacLevel:
            level = low;
            break;
        case kDacSawtooth:
            level = low + span * Phase(seconds, kDacPeriodSeconds);
            break;
        case kDacTriangle:
            level = low + span * Triangle(seconds, kDacPeriodSeconds);
            break;
        case kDacSquare:
            level = Phase(seconds, kDacPeriodSeconds) < 0.5 ? low : dac.maximum;
            break;
        default:
            break;
    }
    return static_cast<std::uint8_t>(std::lround(level));
}

double DacOutputVolts(const DacSetting& dac, TimePoint now) {
    return DacOutputLevel(dac, now) * kSupplyVolts / 255.0;
}

std::string_view AdcChannelName(int channel) {
    static constexpr std::array<std::string_view, 8> kNames = {
        "DAC output", "potentiometer", "temperature", "light sensor",
        "supply / 2", "triangle",      "ground",      "1.1 V reference"};
    // The index is not checked: channel must be 0 to 7.
    return kNames[static_cast<std::size_t>(channel)];
}

double AdcInputVolts(int channel, const BoardState& state, TimePoint now) {
    const double t = SecondsSincePowerOn(state, now);
    switch (channel) {
        case 0:
            return DacOutputVolts(state.dac, now);
        case 1:
            return 2.5 + 2.0 * Sine(t, 12.0);
        case 2:
            return 0.75 + 0.02 * Sine(t, 60.0);  // a TMP36-like sensor near 25 degrees
        case 3:
            return 1.6 + 0.6 * Sine(t, 7.0) + 0.1 * Sine(t, 1.3);
        case 4:
            return kSupplyVolts / 2.0;
        case 5:
            return 0.5 + 4.0 * Triangle(t, 8.0);
        case 6:
            return 0.0;
        default:
            return 1.1;
    }
}

AdcCodes ConvertAdc(const BoardState& state, TimePoint now) {
    const double reference = ReferenceVolts(state.reference);
    const double t = SecondsSincePowerOn(state, now);
    AdcCodes codes{};
    for (int channel = 0; channel < 8; ++channel) {
        // 2.5 V against a 5 V reference gives 511.5, which rounds to 512 before jitter.
        const double exact = AdcInputVolts(channel, state, now) / reference * kFullScale;
        const long code = std::lround(exact) + Jitter(channel, t);
        // Jitter can take a grounded input to -1, which would become 65535 in the unsigned code
        // without the clamp.
        codes[static_cast<std::size_t>(channel)] =
            static_cast<std::uint16_t>(std::clamp(code, 0L, static_cast<long>(kFullScale)));
    }
    return codes;
}

}  // namespace kelvo::sim
