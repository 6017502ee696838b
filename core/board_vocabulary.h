#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The board's own words, which the window, kelvo-cli and the simulated board all speak: what
// its replies carry, its DAC modes and its ADC references.
namespace kelvo {

// One run of the register image, in the order of ports B, C, D, E.
using RegisterRun = std::array<std::uint8_t, 4>;
// The eight conversion results of the "AR" reply.
using AdcValues = std::array<std::uint16_t, 8>;

// The reply to "?" comes from a KelvoM board when it begins with the capitals "KV".
inline constexpr std::string_view kIdentityPrefix = "KV";
constexpr bool IsKelvoIdentity(std::string_view reply) {
    return reply.starts_with(kIdentityPrefix);
}

// The DAC's modes: the byte after the second "V", and the item of the window's mode list.
enum DacMode : std::uint8_t {
    kDacOff = 0,
    kDacLevel = 1,
    kDacSawtooth = 2,
    kDacTriangle = 3,
    kDacSquare = 4
};
// The modes by their English names, in the order of their numbers.
inline constexpr std::array<std::string_view, 5> kDacModeNames = {"off", "level", "sawtooth",
                                                                  "triangle", "square"};

// Sawtooth, triangle and square move between the minimum and the maximum; off and the steady
// level take no maximum.
constexpr bool IsDacWaveform(int mode) {
    return mode >= kDacSawtooth && mode <= kDacSquare;
}

// The ADC's references: the byte after "AF", and the item of the window's reference list.
enum class AdcReference : std::uint8_t { kAref = 0, kAvcc = 1, kInternal = 2 };
inline constexpr std::array<std::string_view, 3> kAdcReferenceNames = {"AREF", "AVCC", "IntRef"};

// The voltage of the board's internal reference (IntRef).
inline constexpr double kInternalReferenceVolts = 2.56;

}  // namespace kelvo
