#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// Where the machine's devices and the kernel's account of them are. The programs always look
// at /dev and /sys; a test hands kelvo-cli's survey a tree of its own.
struct MachineFolders {
    std::filesystem::path dev = "/dev";
    std::filesystem::path sys = "/sys";
};

// MachineSerialDevices() in the given folders. Paths come back under folders.dev.
std::vector<std::filesystem::path> MachineSerialDevicesUnder(const MachineFolders& folders);

// DevicePathForPort() with the machine's devices taken from the given folders.
std::optional<std::filesystem::path> DevicePathForPortUnder(std::string_view name,
                                                            const MachineFolders& folders);

// The machine's consoles, read once: /dev/console, /dev/tty, the virtual consoles, and the
// devices the kernel writes its console to (booted with console=ttyS0, ttyUSB0 or ttyACM0).
// Never a board's port, never opened or written by us.
class SystemConsoles {
  public:
    explicit SystemConsoles(const std::filesystem::path& sys_root);

    // Whether the tty by name ("ttyUSB0") is one of them.
    bool Contains(const std::string& tty) const;

  private:
    std::vector<std::string> active_;  // sys_root/class/tty/console/active
};

}  // namespace kelvo
