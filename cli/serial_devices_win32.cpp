// Windows numbers its COM ports itself (the Device Manager sets them), so there is no ports
// folder to link in and no USB detail to add to what list says.

#include "serial_devices.h"

namespace kelvo::cli {

std::optional<UsbAdapter> UsbAdapterOf(const std::filesystem::path& /*device*/) {
    return std::nullopt;
}

std::vector<std::filesystem::path> DevicesNoPortLeadsTo(
    const std::vector<std::filesystem::path>& /*port_devices*/) {
    return {};
}

Outcome LinkPort(const LinkSettings& link) {
    Outcome outcome;
    outcome.json["port"] = link.port;
    outcome.exit_code = kExitBadArguments;
    outcome.error = "link is for Linux; on Windows the Device Manager gives a port its COM number";
    return outcome;
}

}  // namespace kelvo::cli
