/*
 * Scales converter codes to volts; the reference or supply is widened before it is multiplied, so
 * float rounding happens once, at the return.
 */
#include "voltages.h"

namespace kelvo {

float AdcVolts(std::uint16_t code, float reference) {
    constexpr long double kPerAdcStep = 1.0L / 1023;
    return static_cast<float>(code * static_cast<long double>(reference) * kPerAdcStep);
}

float DacVolts(std::uint8_t level, float supply) {
    constexpr long double kPerDacStep = 1.0L / 255;
    return static_cast<float>(level * kPerDacStep * static_cast<long double>(supply));
}

}  // namespace kelvo
