// Windows numbers its COM ports itself (the Device Manager sets them), so there is no ports
// folder to link in.

#include "serial_devices.h"

namespace kelvo::cli {

Outcome LinkPort(const LinkSettings& link) {
    Outcome outcome;
    outcome.json["port"] = link.port;
    outcome.exit_code = kExitBadArguments;
    outcome.error = "link is for Linux; on Windows the Device Manager gives a port its COM number";
    return outcome;
}

}  // namespace kelvo::cli
