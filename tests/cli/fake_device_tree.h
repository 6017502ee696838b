#pragma once

#include <filesystem>
#include <string>

#include "machine_devices_posix.h"

namespace kelvo::testing {

// A /dev and /sys of our own in a folder, which kelvo-cli's survey and link read in place of
// the machine's when handed Folders():
// - ttyUSB0: an FTDI adapter (0403:6001, serial A1B2C3) with a stable name under
//   serial/by-id and its driver's latency timer at 16 ms; its node leads to a device the test
//   gives (a scripted peer's pty);
// - ttyUSB1: a CH340 adapter (1a86:7523) without a serial number or stable name, its node
//   leading to another device the test gives;
// - ttyS0: a fitted UART that is the kernel's console, its node leading to a third device, so
//   that a test sees any byte that would reach it;
// - not-a-tty: a plain file.
class FakeDeviceTree {
  public:
    FakeDeviceTree(const std::filesystem::path& folder, const std::string& usb0_device,
                   const std::string& usb1_device, const std::string& console_device);

    std::filesystem::path Dev() const { return folder_ / "dev"; }
    MachineFolders Folders() const { return {Dev(), folder_ / "sys"}; }
    std::filesystem::path StableName() const;
    // The latency timer of ttyUSB0's driver, as sysfs shows it.
    std::filesystem::path LatencyTimer() const;

  private:
    std::filesystem::path folder_;
};

}  // namespace kelvo::testing
