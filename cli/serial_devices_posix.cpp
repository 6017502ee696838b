// Serial devices on Linux: USB adapters as sysfs describes them, their stable names under
// /dev/serial/by-id, and the links of the ports folder. The folders are given, so that tests
// can hand in a fake /dev and /sys; the program itself always looks at the real ones.

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <system_error>

#include "link_swap.h"
#include "machine_devices_posix.h"
#include "port_names.h"
#include "serial_devices.h"

namespace kelvo::cli {
namespace {

namespace fs = std::filesystem;

// Follows links (COMn, stable names) until a name right in the device folder: the device
// node, such as /dev/ttyUSB0, even where that is itself a link in a test's tree. A path that
// leaves the device folder (a pty under /dev/pts) ends where the links end.
fs::path DeviceNode(fs::path path, const fs::path& dev) {
    for (int hops = 0; hops < 16; ++hops) {
        if (path.parent_path() == dev) return path;
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error) return path;
        path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
    }
    return path;
}

// "ttyUSB0" for a device node in the device folder; empty for anything else.
std::string TtyName(const fs::path& device, const fs::path& dev) {
    const fs::path node = DeviceNode(device, dev);
    return node.parent_path() == dev ? node.filename().string() : "";
}

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string StableName(const std::string& tty, const fs::path& dev) {
    std::error_code error;
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(dev / "serial" / "by-id", error)) {
        if (TtyName(entry.path(), dev) == tty) names.push_back(entry.path());
    }
    std::sort(names.begin(), names.end());
    return names.empty() ? "" : names.front().string();
}

// The usb-serial drivers that buffer replies (FTDI) show their timer beside the tty's device.
std::optional<LatencyTimer> LatencyOfTty(const std::string& tty, const fs::path& sys) {
    const fs::path file = sys / "class" / "tty" / tty / "device" / "latency_timer";
    const std::string text = FirstLine(file);
    int milliseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return LatencyTimer{milliseconds, file.string()};
}

std::optional<UsbAdapter> AdapterOfTty(const std::string& tty, const MachineFolders& folders) {
    if (tty.empty()) return std::nullopt;
    std::error_code error;
    fs::path folder = fs::canonical(folders.sys / "class" / "tty" / tty / "device", error);
    if (error) return std::nullopt;
    // The interface the tty hangs on sits below the USB device that carries the descriptors.
    const fs::path top = fs::weakly_canonical(folders.sys, error);
    for (; folder.has_relative_path() && folder != top; folder = folder.parent_path()) {
        if (fs::exists(folder / "idVendor", error)) {
            return UsbAdapter{FirstLine(folder / "manufacturer"), FirstLine(folder / "product"),
                              FirstLine(folder / "serial"),       FirstLine(folder / "idVendor"),
                              FirstLine(folder / "idProduct"),    StableName(tty, folders.dev),
                              LatencyOfTty(tty, folders.sys)};
        }
    }
    return std::nullopt;
}

// A terminal device, told without opening it (opening a serial adapter may reset the board
// on it): a character device that the tty class lists, or a pseudo-terminal.
bool IsTerminalDevice(const fs::path& device, const std::string& tty, const fs::path& dev,
                      const fs::path& sys) {
    struct stat info {};
    if (stat(device.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    std::error_code error;
    if (!tty.empty() && fs::exists(sys / "class" / "tty" / tty, error)) return true;
    const fs::path node = DeviceNode(device, dev);
    return node.parent_path() == dev / "pts" || node.parent_path() == "/dev/pts";
}

fs::path DeviceToLink(const std::string& typed, const fs::path& dev) {
    const fs::path path(typed);
    if (path.is_absolute()) return path.lexically_normal();
    std::error_code error;
    const fs::path stable = dev / "serial" / "by-id" / path;
    if (fs::symlink_status(stable, error).type() == fs::file_type::symlink) return stable;
    return dev / path;
}

std::string AdapterText(const UsbAdapter& adapter) {
    std::string text = adapter.vendor + " " + adapter.model;
    if (!adapter.serial.empty()) text += ", serial " + adapter.serial;
    return text;
}

Outcome Refused(Outcome outcome, std::string error) {
    outcome.exit_code = kExitNoBoard;
    outcome.error = std::move(error);
    return outcome;
}

Outcome RemoveLink(const fs::path& link, const std::string& port, Outcome outcome) {
    std::error_code error;
    const fs::file_type type = fs::symlink_status(link, error).type();
    if (type == fs::file_type::not_found) {
        outcome.text = port + " has no link: nothing to take away\n";
        outcome.json["removed"] = false;
        return outcome;
    }
    if (type != fs::file_type::symlink) {
        return Refused(outcome, link.string() + " is no link; kelvo-cli leaves it alone");
    }
    const fs::path target = fs::read_symlink(link, error);
    if (!fs::remove(link, error) || error) {
        return Refused(outcome, "cannot remove " + link.string() + ": " + error.message());
    }
    outcome.text = port + " no longer leads to " + target.string() + "\n";
    outcome.json["removed"] = true;
    outcome.json["link"] = target.string();
    return outcome;
}

// Replaces the link in one step (SwapLink).
std::string PlaceLink(const fs::path& link, const fs::path& target) {
    std::error_code ignored;
    fs::create_directories(link.parent_path(), ignored);
    try {
        SwapLink(link, target);
    } catch (const fs::filesystem_error& error) {
        return "cannot make the link " + link.string() + ": " + error.code().message();
    }
    return "";
}

}  // namespace

std::optional<UsbAdapter> UsbAdapterOf(const fs::path& device, const MachineFolders& folders) {
    return AdapterOfTty(TtyName(device, folders.dev), folders);
}

std::vector<fs::path> DevicesNoPortLeadsTo(const std::vector<fs::path>& port_devices,
                                           const MachineFolders& folders) {
    std::set<fs::path> taken;
    for (const fs::path& device : port_devices) taken.insert(DeviceNode(device, folders.dev));
    std::vector<fs::path> free;
    for (const fs::path& device : MachineSerialDevicesUnder(folders)) {
        if (!taken.contains(device)) free.push_back(device);
    }
    return free;
}

Outcome LinkPort(const LinkSettings& settings) {
    return LinkPortUnder(settings, MachineFolders{});
}

Outcome LinkPortUnder(const LinkSettings& settings, const MachineFolders& folders) {
    Outcome outcome;
    outcome.json["port"] = settings.port;
    const fs::path link = PortsFolder() / settings.port;
    if (settings.remove) return RemoveLink(link, settings.port, outcome);

    const fs::path& dev = folders.dev;
    const fs::path& sys = folders.sys;
    const fs::path device = DeviceToLink(settings.device, dev);
    const std::string tty = TtyName(device, dev);
    const SystemConsoles consoles(sys);
    if (consoles.Contains(tty) || consoles.Contains(device.filename().string())) {
        return Refused(outcome, device.string() +
                                    " is the system's console: kelvo-cli never sends a board "
                                    "anything there");
    }
    std::error_code error;
    if (!fs::exists(device, error)) {
        return Refused(outcome, device.string() +
                                    " does not exist (kelvo-cli list shows the "
                                    "serial devices of this computer)");
    }
    if (!IsTerminalDevice(device, tty, dev, sys)) {
        return Refused(outcome, device.string() + " is not a serial device (no terminal)");
    }
    const fs::file_type existing = fs::symlink_status(link, error).type();
    if (existing != fs::file_type::not_found && existing != fs::file_type::symlink) {
        return Refused(outcome, link.string() + " is no link; kelvo-cli leaves it alone");
    }
    const std::optional<UsbAdapter> adapter = AdapterOfTty(tty, folders);
    const fs::path target = adapter && !adapter->stable_name.empty()
                                ? fs::path(adapter->stable_name)
                                : DeviceNode(device, dev);
    if (const std::string problem = PlaceLink(link, target); !problem.empty()) {
        return Refused(outcome, problem);
    }
    outcome.text = settings.port + " now leads to " + target.string();
    if (!tty.empty() && target.filename() != tty) outcome.text += " (" + tty + ")";
    if (adapter) outcome.text += ": " + AdapterText(*adapter);
    outcome.text += "\n";
    outcome.json["link"] = target.string();
    outcome.json["device"] = tty.empty() ? nlohmann::json() : nlohmann::json(tty);
    outcome.json["stable"] = adapter && !adapter->stable_name.empty();
    return outcome;
}

}  // namespace kelvo::cli
