#pragma once

#include <filesystem>
#include <string>

namespace kelvo::cli {

enum class DeviceState {
    kMissing,           // nothing there, or a link that leads nowhere
    kNotSerial,         // there, but no terminal device: the program never opens it
    kPermissionDenied,  // this user may not open it
    kBusy,              // another program holds it
    kFree,              // opens
    kFailed,            // does not open for another reason (see detail)
};

struct DeviceProbe {
    DeviceState state = DeviceState::kMissing;
    std::string group;            // kPermissionDenied: the device's group
    bool group_may_open = false;  // kPermissionDenied: joining that group would help
    std::string detail;           // kFailed: the system's reason
};

// Finds out whether the device would open for the program, the way the program opens it
// (read-write, held exclusively), without setting the line up or sending anything, and
// closes it again.
DeviceProbe ProbeDevice(const std::filesystem::path& device);

}  // namespace kelvo::cli
