/*
 * Tells which names --port takes on Linux and supplies the help words for ports there.
 */
#include "port_names.h"
#include "system_ports.h"

namespace kelvo::cli {

bool IsPortName(const std::string& name) {
    // A path is judged by its first character alone, so "/dev/ttyUSB0" passes even when no such
    // device exists. The empty test must come first, because front() on an empty string is
    // undefined.
    return ComPortNumber(name) || (!name.empty() && name.front() == '/');
}

const SystemPortTexts& PortTexts() {
    static const SystemPortTexts texts = {
        "COM1, COM2, ... or a device path",
        "COM1 ... COM8, any letter case, or a device path such as /dev/ttyUSB0",
        R"(COM1 to COM8: the device each name leads to and its state
(missing, not a serial device, permission denied, busy, free)
and whether a board answers there)",
        R"(Ports: COMn is the link $XDG_CONFIG_HOME/_KV-Tools/KelvoM/ports/COMn when there is one,
otherwise the n-th serial device of this computer (ttyUSB, ttyACM, then fitted ttyS).
)",
        R"(make COMn lead to a serial device, by its stable name when it
has one (link COMn --remove takes the link away))"};
    return texts;
}

}  // namespace kelvo::cli
