/*
 * Tells which names --port takes on Windows and supplies the help words for ports there.
 */
#include "port_names.h"
#include "system_ports.h"

namespace kelvo::cli {

bool IsPortName(const std::string& name) {
    // Searching backwards from position 0 can match only at the start: "\\.\CNCA0" gives 0, while
    // "X\\.\CNCA0" gives npos.
    return ComPortNumber(name) || name.rfind(R"(\\.\)", 0) == 0;
}

const SystemPortTexts& PortTexts() {
    static const SystemPortTexts texts = {
        R"(COM1, COM2, ... or a device name such as \\.\CNCA0)",
        R"(COM1, COM2, ..., any letter case, COM10 and above too, or a device name
such as \\.\CNCA0)",
        R"(COM1 to COM8: what Windows says about each (missing, busy or access
denied, free) and whether a board answers there)",
        R"(Ports: COMn is the Windows port of that name (the device \\.\COMn).
)",
        ""};
    return texts;
}

}  // namespace kelvo::cli
