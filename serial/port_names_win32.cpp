/*
 * Gives COM names the device prefix and passes other names through unchanged.
 */
#include "port_names.h"

namespace kelvo {

std::string DeviceNameForPort(std::string_view name) {
    if (const auto number = ComPortNumber(name)) return "\\\\.\\COM" + std::to_string(*number);
    return std::string(name);
}

}  // namespace kelvo
