#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// n for a name "COMn" in any letter case with n >= 1; nothing for any other name.
std::optional<int> ComPortNumber(std::string_view name);

#ifdef _WIN32

// The name to hand to CreateFileA: "\\.\COMn" for a name "COMn" (the plain name reaches only
// COM1..COM9), any other name as given.
std::string DeviceNameForPort(std::string_view name);

#else

// The folder whose symbolic links COM1..COMn name the devices of those ports:
// $XDG_CONFIG_HOME/_KV-Tools/KelvoM/ports, by default under ~/.config.
std::filesystem::path PortsFolder();

// The machine's serial devices in the order that numbers the COM ports: /dev/ttyUSB*, then
// /dev/ttyACM*, then the /dev/ttyS* of real hardware, each in numeric order. The kernel's
// console is never among them.
std::vector<std::filesystem::path> MachineSerialDevices();

// The path to open for a port name: the port's entry in PortsFolder() when there is one (a link
// that points nowhere included), otherwise the n-th machine serial device; an absolute path
// stands for itself. Nothing for any other name, a COM number beyond the devices present, or a
// ports folder that cannot be looked into.
std::optional<std::filesystem::path> DevicePathForPort(std::string_view name);

#endif

}  // namespace kelvo
