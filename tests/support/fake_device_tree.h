#pragma once

#include <filesystem>
#include <string>

#include "machine_devices_posix.h"

namespace kelvo::testing {

// Where the device nodes of a FakeDeviceTree lead: a scripted peer's pty, so that a test sees
// any byte that reaches one, or a path that leads nowhere where no byte can go.
struct FakeDevices {
    std::string usb0;
    std::string usb1;
    std::string acm0;
    std::string uart0;
};

// A /dev and /sys of our own in a folder, which the machine's serial devices, kelvo-cli's
// survey and link read in place of the machine's when handed Folders():
// - ttyUSB0: an FTDI adapter (0403:6001, serial A1B2C3) with a stable name under
//   serial/by-id and its driver's latency timer at 16 ms;
// - ttyUSB1: a CH340 adapter (1a86:7523) without a serial number or stable name;
// - ttyACM0: a board that is a USB modem (CDC ACM, 2341:0043);
// - ttyS0: a fitted UART, at first the kernel's console;
// - not-a-tty: a plain file.
class FakeDeviceTree {
  public:
    FakeDeviceTree(const std::filesystem::path& folder, const FakeDevices& devices);

    std::filesystem::path Dev() const { return folder_ / "dev"; }
    MachineFolders Folders() const { return {Dev(), folder_ / "sys"}; }
    std::filesystem::path StableName() const;
    // The latency timer of ttyUSB0's driver, as sysfs shows it.
    std::filesystem::path LatencyTimer() const;

    // The kernel's consoles from now on, as console/active lists them: "ttyUSB0 tty0" for a
    // machine booted with console=ttyUSB0 console=tty0.
    void SetConsoles(const std::string& active) const;

  private:
    std::filesystem::path folder_;
};

}  // namespace kelvo::testing
