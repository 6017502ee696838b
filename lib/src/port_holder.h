#pragma once

#include <string>
#include <string_view>

namespace kelvo::lib {

// Which program holds the port, where the system tells it: "kelvo-demo, process 4242".
// Empty when it does not (Windows; another user's process; nobody found). Best effort: Linux
// looks through the open files of every process it may see.
std::string PortHolder(std::string_view port_name);

}  // namespace kelvo::lib
