/*
 * Turns a port name into a device path on POSIX systems. An absolute path is taken as it is; a COM
 * name is looked up first as an entry in the user's ports folder and then, if there is none, by
 * its position in the list of serial devices found. That list is built afresh for each lookup, so
 * a COM number without an entry can move to another device when hardware is plugged in or pulled.
 */
#include "port_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

#include "machine_devices_posix.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Numeric suffix of names like ttyUSB12, or nothing when the rest is not all digits.
std::optional<int> NumberAfter(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(prefix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

std::vector<std::pair<int, std::string>> NumberedEntries(const fs::path& folder,
                                                         std::string_view prefix) {
    std::vector<std::pair<int, std::string>> found;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (const auto number = NumberAfter(name, prefix)) found.emplace_back(*number, name);
    }
    // Pairs sort by number first, so ttyUSB2 comes before ttyUSB10, which sorting by name would
    // reverse.
    std::sort(found.begin(), found.end());
    return found;
}

// The eight legacy ttyS nodes exist whether or not a UART is fitted; the placeholder ones are
// registered as "platform" devices, fitted ones as pnp or pci.
bool IsFittedUart(const fs::path& sys_root, const std::string& name) {
    std::error_code error;
    const fs::path subsystem =
        fs::read_symlink(sys_root / "class" / "tty" / name / "device" / "subsystem", error);
    return !error && subsystem.filename() != "platform";
}

}  // namespace

fs::path PortsFolder() {
    fs::path config = EnvOrEmpty("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as unset, so the folder does not depend on the working
    // directory.
    if (config.empty() || !config.is_absolute()) config = fs::path(EnvOrEmpty("HOME")) / ".config";
    return config / "_KV-Tools" / "KelvoM" / "ports";
}

std::vector<fs::path> MachineSerialDevicesUnder(const MachineFolders& folders) {
    const fs::path& dev_root = folders.dev;
    const fs::path& sys_root = folders.sys;
    const SystemConsoles consoles(sys_root);
    std::vector<fs::path> devices;
    // The order of the prefixes sets the COM numbers, which count devices and not suffixes: with
    // ttyUSB0, ttyUSB3 and ttyACM0 present, COM2 is ttyUSB3 and COM3 is ttyACM0.
    for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        for (const auto& [number, name] : NumberedEntries(dev_root, prefix)) {
            if (consoles.Contains(name)) continue;
            if (prefix == std::string_view("ttyS") && !IsFittedUart(sys_root, name)) continue;
            devices.push_back(dev_root / name);
        }
    }
    return devices;
}

std::vector<fs::path> MachineSerialDevices() {
    return MachineSerialDevicesUnder(MachineFolders{});
}

std::optional<fs::path> DevicePathForPort(std::string_view name) {
    return DevicePathForPortUnder(name, MachineFolders{});
}

std::optional<fs::path> DevicePathForPortUnder(std::string_view name,
                                               const MachineFolders& folders) {
    if (!name.empty() && name.front() == '/') return fs::path(name);
    const auto number = ComPortNumber(name);
    if (!number) return std::nullopt;
    // The entry's name is rebuilt from the number, so "com3" also finds the link COM3 on a
    // case-sensitive file system.
    const fs::path link = PortsFolder() / ("COM" + std::to_string(*number));
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose device is unplugged still counts as
    // an entry and the port does not fall through to a numbered device.
    const fs::file_type entry = fs::symlink_status(link, error).type();
    if (entry != fs::file_type::not_found) {
        // A folder that cannot be read must not send the port to the machine's own devices.
        if (entry == fs::file_type::none || entry == fs::file_type::unknown) return std::nullopt;
        return link;
    }
    const std::vector<fs::path> devices = MachineSerialDevicesUnder(folders);
    // COM numbers start at 1 and the list at 0, so with two devices COM2 is the last that
    // resolves.
    if (static_cast<std::size_t>(*number) > devices.size()) return std::nullopt;
    return devices[static_cast<std::size_t>(*number) - 1];
}

}  // namespace kelvo
