#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "port_state.h"
#include "serial_devices.h"

#ifndef _WIN32
#include "machine_devices_posix.h"
#endif

namespace kelvo::cli {

// What one of COM1..COM8 is on this computer, and the USB adapter behind it.
struct PortReport : PortState {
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

}  // namespace kelvo::cli
