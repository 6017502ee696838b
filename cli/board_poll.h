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

// One poll with the window's requests, all in one opening (a tick of the window opens the port
// three times, for the identity, the ADC and the registers): the identity request, the
// reference when one is given (the board is new, or was away), the ADC, the registers when
// asked for.
PollResult PollBoard(const std::string& port_name, std::optional<int> reference,
                     bool read_registers);

}  // namespace kelvo::cli
