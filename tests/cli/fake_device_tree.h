#pragma once

#include <filesystem>
#include <string>

namespace kelvo::testing {

// A /dev and /sys of our own in a folder, which kelvo-cli reads in place of the machine's
// (KELVO_DEV_ROOT, KELVO_SYS_ROOT, set while this lives):
// - ttyUSB0: an FTDI adapter (0403:6001, serial A1B2C3) with a stable name under
//   serial/by-id; its node leads to a device the test gives (a scripted peer's pty);
// - ttyUSB1: a CH340 adapter (1a86:7523) without a serial number or stable name, its node
//   leading to another device the test gives;
// - ttyS0: a fitted UART that is the kernel's console, its node leading to a third device, so
//   that a test sees any byte that would reach it;
// - not-a-tty: a plain file.
class FakeDeviceTree {
  public:
    FakeDeviceTree(const std::filesystem::path& folder, const std::string& usb0_device,
                   const std::string& usb1_device, const std::string& console_device);
    ~FakeDeviceTree();
    FakeDeviceTree(const FakeDeviceTree&) = delete;
    FakeDeviceTree& operator=(const FakeDeviceTree&) = delete;

    std::filesystem::path Dev() const { return folder_ / "dev"; }
    std::filesystem::path StableName() const;

  private:
    std::filesystem::path folder_;
};

}  // namespace kelvo::testing
