#pragma once

#include <string>

namespace kelvo::cli {

// True for a name that --port takes on this system: "COMn" in any letter case, or a device of
// its own kind (an absolute path on Linux, a "\\.\NAME" device name on Windows).
bool IsPortName(const std::string& name);

// kelvo-cli's words about ports that hold only on this system.
struct SystemPortTexts {
    const char* port_names;    // the names --port takes, as a correction
    const char* port_usage;    // the names --port takes, in the help
    const char* list_summary;  // what "list" does
    const char* names_help;    // the overview's last lines: how COMn finds its device
    const char* link_summary;  // what "link" does; empty where there is no link
};

const SystemPortTexts& PortTexts();

}  // namespace kelvo::cli
