#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "serial_platform.h"

#ifndef _WIN32
#include "machine_devices_posix.h"
#endif

namespace kelvo {

// What one port name is on this computer, and what it held when it was opened once.
struct PortState {
    std::string name;  // "COM1"
    // What the name leads to: on Linux the link in the ports folder or a machine serial device
    // (nothing when neither is there), on Windows the device name \\.\COMn.
    std::optional<std::string> device;
    std::optional<std::filesystem::path> link_target;  // Linux: when the name is a link
    int machine_index = 0;        // Linux: n of "serial device n of this computer", when it is one
    OpenFailure failure;          // why it did not open; kNone: it opened
    std::string group;            // Linux, permission denied: the device's group
    bool group_may_open = false;  // and joining that group would help
    bool board = false;           // a KelvoM board answered (only asked when the port opened)
    std::string identity;
};

// Where the name leads, without opening anything; failure says kMissing until it is asked.
PortState LocatePort(std::string_view name);
#ifndef _WIN32
PortState LocatePortUnder(std::string_view name, const MachineFolders& folders);
#endif

// Notes why the port did not open, with what the system tells of it (the device's group when
// this user may not open it).
void NoteFailure(PortState& state, const OpenFailure& failure);

// Opens the port as open_as (its name or its device), asks for the board's identity if it
// opened and closes it again; notes what it found.
void AskPort(PortState& state, const std::string& open_as);

// The port located and asked, as kelvo-cli list shows each of COM1..COM8.
PortState SurveyPort(std::string_view name);
#ifndef _WIN32
PortState SurveyPortUnder(std::string_view name, const MachineFolders& folders);
#endif

// What kelvo-cli list says of the port's state: "free, board answers: KV-M ...", "missing: the
// link leads nowhere", "busy: another program has it open", ...
std::string PortStateText(const PortState& state);

// The command that puts this user into the device's group: sudo usermod -aG dialout "$USER".
std::string GroupJoinCommand(const PortState& state);

}  // namespace kelvo
