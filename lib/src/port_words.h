#pragma once

#include <string>

#include "kelvo.h"
#include "port_state.h"

namespace kelvo::lib {

// The status of a port that opened or did not.
kelvo_status StatusOf(OpenFault fault);

// The port's state in kelvo-cli list's words after "COM1: ", with the program that holds a
// busy port where the system tells it.
std::string FailedOpenWords(const PortState& state);

// Notes why the port did not open and gives its status.
kelvo_status FailedOpen(const std::string& port_name, const OpenFailure& failure);

}  // namespace kelvo::lib
