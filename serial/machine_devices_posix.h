#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kelvo {

// MachineSerialDevices() with the device and sysfs folders given, so that tools can look at a
// tree of their own (a test's fake /dev and /sys). Paths come back under dev_root.
std::vector<std::filesystem::path> MachineSerialDevicesUnder(const std::filesystem::path& dev_root,
                                                             const std::filesystem::path& sys_root);

// The kernel's consoles by name ("ttyS0", "tty0"), as sys_root/class/tty/console/active
// lists them.
std::vector<std::string> KernelConsoles(const std::filesystem::path& sys_root);

}  // namespace kelvo
