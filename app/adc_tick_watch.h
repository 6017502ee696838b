#pragma once

#include <cstdint>

#include "main_window.h"

namespace kelvo {

// Breaks the ADC chart's line after a poll tick that made no reading (no board, a failed read,
// an error), however the tick ended.
class AdcTickWatch {
  public:
    explicit AdcTickWatch(TfrmMain& window)
        : window_(window), next_(window.AdcReadings.NextNumber()) {}
    ~AdcTickWatch() {
        if (window_.AdcReadings.NextNumber() == next_) window_.BreakAdcLine();
    }
    AdcTickWatch(const AdcTickWatch&) = delete;
    AdcTickWatch& operator=(const AdcTickWatch&) = delete;

  private:
    TfrmMain& window_;
    std::uint64_t next_;
};

}  // namespace kelvo
