#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "com_port.h"
#include "serial_devices.h"

#ifndef _WIN32
#include "machine_devices_posix.h"
#endif

namespace kelvo::cli {

// What one of COM1..COM8 is on this computer.
struct PortReport {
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
    std::optional<UsbAdapter> adapter;  // Linux: when the device is a USB adapter
};

// A serial device of the machine that none of COM1..COM8 leads to; never opened.
struct UnlinkedDevice {
    std::filesystem::path device;
    std::optional<UsbAdapter> adapter;
};

struct PortSurvey {
    // Linux: the folder of the COMn links. Where there is none (Windows), a port's name alone
    // says where it leads, and the machine's devices are the ports themselves.
    std::optional<std::filesystem::path> ports_folder;
    std::size_t machine_devices = 0;
    std::vector<PortReport> ports;  // COM1..COM8 in order
    std::vector<UnlinkedDevice> unlinked;
};

// Each of COM1..COM8, opened once: why it did not open, or what it answered when asked for
// the board's identity.
PortSurvey SurveyPorts();

#ifndef _WIN32
// SurveyPorts with the machine's devices looked up in the given folders.
PortSurvey SurveyPortsUnder(const MachineFolders& folders);
#endif

// Opens what the report's port leads to (open_as: its name or its device), asks a port that
// opened for the board's identity and closes it again; notes what it found in the report.
void AskPort(PortReport& report, const std::string& open_as);

}  // namespace kelvo::cli
