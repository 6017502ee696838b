#pragma once

#include <array>
#include <string>

#include "board.h"
#include "cli_request.h"

namespace kelvo::cli {

// The reference voltage in single precision, as the window's reference field gives it: --vref
// for AREF, --vcc for AVCC, kInternalReferenceVolts for IntRef.
float ReferenceVolts(const AdcScale& scale);

// The eight channels in volts under that reference, by the window's conversion.
std::array<float, 8> AdcVoltages(const AdcValues& codes, float reference);

// A float as a JSON number with the digits that make that float and no more: 4.8875856.
double JsonNumber(float value);

}  // namespace kelvo::cli
