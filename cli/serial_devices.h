#pragma once

#include <optional>
#include <string>

#include "cli_request.h"
#include "outcome.h"

#ifndef _WIN32
#include <filesystem>
#include <vector>

#include "machine_devices_posix.h"
#endif

namespace kelvo::cli {

// How long a USB adapter holds back a short reply before it sends it on (FTDI chips: 16 ms
// unless the driver asks for low latency, then 1 ms), and the file that sets it.
struct LatencyTimer {
    int milliseconds = 0;
    std::string file;  // /sys/class/tty/ttyUSB0/device/latency_timer
};

// What the system says about a serial device that is a USB adapter.
struct UsbAdapter {
    std::string vendor;       // "FTDI"
    std::string model;        // "FT232R USB UART"
    std::string serial;       // "A1B2C3"
    std::string vendor_id;    // "0403"
    std::string product_id;   // "6001"
    std::string stable_name;  // "/dev/serial/by-id/usb-FTDI_..."; empty when there is none
    std::optional<LatencyTimer> latency;  // only where the driver has one
};

// "link": makes COMn lead to a device, by its stable name when it has one, or takes the link
// away. Exit code 1 when the device is refused or the link cannot be made.
Outcome LinkPort(const LinkSettings& link);

#ifndef _WIN32

// The USB adapter a device path leads to (through links such as COMn and stable names), or
// nothing for any other device.
std::optional<UsbAdapter> UsbAdapterOf(const std::filesystem::path& device,
                                       const MachineFolders& folders);

// The machine's serial devices that none of the given devices (where COM1..COM8 lead) is.
std::vector<std::filesystem::path> DevicesNoPortLeadsTo(
    const std::vector<std::filesystem::path>& port_devices, const MachineFolders& folders);

// LinkPort with the devices looked up in the given folders.
Outcome LinkPortUnder(const LinkSettings& link, const MachineFolders& folders);

#endif

}  // namespace kelvo::cli
