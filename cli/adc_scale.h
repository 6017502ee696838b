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

}  // namespace kelvo::cli
