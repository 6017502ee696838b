#include "adc_scale.h"

#include <charconv>
#include <string>

#include "value_text.h"
#include "voltages.h"

namespace kelvo::cli {
namespace {

float InternalReferenceVolts() {
    const std::string text = core::InternalReferenceText(".");
    long double volts = 0;
    std::from_chars(text.data(), text.data() + text.size(), volts);
    return static_cast<float>(volts);
}

}  // namespace

float ReferenceVolts(const AdcScale& scale) {
    switch (scale.reference) {
        case 1:
            return static_cast<float>(scale.vcc);
        case 2:
            return InternalReferenceVolts();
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

double JsonNumber(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double number = 0;
    std::from_chars(text, end, number);
    return number;
}

}  // namespace kelvo::cli
