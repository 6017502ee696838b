#pragma once

#include <optional>
#include <string>

#include "board.h"
#include "register_image.h"

namespace kelvo::cli {

struct PollResult {
    std::string problem;  // empty when the board answered everything
    AdcValues codes{};
    RegisterImage registers;
};

// One poll as the window makes it, in one opening: the identity request, the reference when
// one is given (the board is new, or was away), the ADC, the registers when asked for.
PollResult PollBoard(const std::string& port_name, std::optional<int> reference,
                     bool read_registers);

}  // namespace kelvo::cli
