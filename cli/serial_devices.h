#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli_request.h"
#include "outcome.h"

namespace kelvo::cli {

// What the system says about a serial device that is a USB adapter.
struct UsbAdapter {
    std::string vendor;       // "FTDI"
    std::string model;        // "FT232R USB UART"
    std::string serial;       // "A1B2C3"
    std::string vendor_id;    // "0403"
    std::string product_id;   // "6001"
    std::string stable_name;  // "/dev/serial/by-id/usb-FTDI_..."; empty when there is none
};

// The USB adapter a device path leads to (through links such as COMn and stable names), or
// nothing for any other device.
std::optional<UsbAdapter> UsbAdapterOf(const std::filesystem::path& device);

// The machine's serial devices that none of the given devices (where COM1..COM8 lead) is.
std::vector<std::filesystem::path> DevicesNoPortLeadsTo(
    const std::vector<std::filesystem::path>& port_devices);

// "link": makes COMn lead to a device, by its stable name when it has one, or takes the link
// away. Exit code 1 when the device is refused or the link cannot be made.
Outcome LinkPort(const LinkSettings& link);

}  // namespace kelvo::cli
