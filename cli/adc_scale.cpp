/*
 * Turns the eight raw ADC codes into volts: ReferenceVolts picks the full-scale voltage that the
 * request's scale names, and AdcVoltages applies it to each channel.
 */
#include "adc_scale.h"

#include "voltages.h"

namespace kelvo::cli {

float ReferenceVolts(const AdcScale& scale) {
    switch (static_cast<AdcReference>(scale.reference)) {
        case AdcReference::kAvcc:
            return static_cast<float>(scale.vcc);
        case AdcReference::kInternal:
            return static_cast<float>(kInternalReferenceVolts);
        // Whatever is neither AVCC nor internal takes the --vref voltage.
        default:
            return static_cast<float>(scale.vref);
    }
}

std::array<float, 8> AdcVoltages(const AdcValues& codes, float reference) {
    std::array<float, 8> volts{};
    for (std::size_t channel = 0; channel < codes.size(); ++channel) {
        volts[channel] = AdcVolts(codes[channel], reference);
    }
    return volts;
}

}  // namespace kelvo::cli
