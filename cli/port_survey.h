#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "device_probe.h"
#include "serial_devices.h"

namespace kelvo::cli {

// What one of COM1..COM8 is on this computer.
struct PortReport {
    std::string name;  // "COM1"
    // The device the name leads to: the link in the ports folder or a machine serial device.
    std::optional<std::filesystem::path> device;
    std::optional<std::filesystem::path> link_target;  // when the name is a link
    int machine_index = 0;  // n of "serial device n of this computer", when it is one
    DeviceProbe probe;
    bool board = false;  // a KelvoM board answered (only asked when the port is free)
    std::string identity;
    std::optional<UsbAdapter> adapter;  // when the device is a USB adapter
};

// A serial device of the machine that none of COM1..COM8 leads to; never opened.
struct UnlinkedDevice {
    std::filesystem::path device;
    std::optional<UsbAdapter> adapter;
};

struct PortSurvey {
    std::filesystem::path ports_folder;
    std::size_t machine_devices = 0;
    std::vector<PortReport> ports;  // COM1..COM8 in order
    std::vector<UnlinkedDevice> unlinked;
};

// Asks every free port for the board's identity, one opening each.
PortSurvey SurveyPorts();

}  // namespace kelvo::cli
