#pragma once

#include <optional>
#include <string>

namespace kelvo {

struct FoundBoard {
    std::string port;  // "COM3"
    std::string identity;
};

// The first of COM1..COM8 whose board answers the identity request, each opened once.
std::optional<FoundBoard> SearchComPorts();

}  // namespace kelvo
