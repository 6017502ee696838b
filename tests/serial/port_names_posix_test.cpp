// How port names map to devices on Linux: links in the ports folder, then the machine's devices.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "com_port.h"
#include "config_home.h"
#include "fake_device_tree.h"
#include "machine_devices_posix.h"
#include "port_names.h"
#include "scripted_peer.h"
#include "table_rows.h"

namespace kelvo {
namespace {

using kelvo::PrintTo;
using testing::ConfigHome;
using testing::FakeDeviceTree;
using testing::ScriptedPeer;

// Checks how a port name becomes a device path and which of a machine's devices may serve as
// ports. The name tests work in a configuration folder of their own, where COM names are links,
// and go as far as opening a scripted device through such a link. The listing tests check that a
// device used as a console is left out, once on the real machine and then on a fake device tree,
// where the result does not depend on the host.
TEST(PortNames, PortsFolderFollowsTheConfigHome) {
    ConfigHome home;
    EXPECT_EQ(PortsFolder(), home.Root() / "_KV-Tools" / "KelvoM" / "ports");
}

TEST(PortNames, ComNameReachesTheDeviceItsLinkNamesInAnyCase) {
    ConfigHome home;
    ScriptedPeer peer;
    home.LinkPort(3, peer.DevicePath());
    // The result is the link itself, with its name in upper case, not the device it points to.
    EXPECT_EQ(DevicePathForPort("com3"), home.PortsFolder() / "COM3");
    for (const char* name : {"COM3", "com3", peer.DevicePath().c_str()}) {
        ComPort port;
        ASSERT_TRUE(OpenComPort(port, name)) << name;
        WriteByte(port, 'Q');
        // Closed within the loop because all three names lead to the same device, and a port that
        // is open refuses a second opening.
        CloseComPort(port);
    }
    ASSERT_TRUE(peer.WaitForBytes(3));
    EXPECT_EQ(peer.Received(), testing::ToBytes("QQQ"));
}

TEST(PortNames, LinkToNowhereMeansThePortDoesNotExist) {
    ConfigHome home;
    ComPort port;
    EXPECT_FALSE(OpenComPort(port, "COM4"));
    CloseComPort(port);
}

TEST(PortNames, UnreadablePortsFolderNeverFallsBackToTheMachinesDevices) {
    ConfigHome home;
    std::filesystem::remove_all(home.PortsFolder());
    // The relative target resolves inside the link's own folder, so the link points to itself. The
    // old folder had to go first, since a link cannot be created over an existing name.
    std::filesystem::create_symlink("ports", home.PortsFolder());  // a loop: ELOOP
    for (const char* name : {"COM1", "COM2", "com8"}) {
        EXPECT_EQ(DevicePathForPort(name), std::nullopt) << name;
    }
}

// "dev/ttyS0" lacks the leading slash of an absolute path, and "COMx" has no number.
TEST(PortNames, OtherNamesLeadNowhere) {
    for (const char* name : {"", "ttyS0", "dev/ttyS0", "COMx", "LPT1"}) {
        EXPECT_EQ(DevicePathForPort(name), std::nullopt) << name;
    }
}

TEST(PortNames, MachineDevicesNeverIncludeTheKernelConsole) {
    std::ifstream active("/sys/class/tty/console/active");
    // The file holds names separated by blanks, which the stream iterator splits. If it cannot be
    // read the list is empty and the loop checks nothing.
    const std::vector<std::string> consoles{std::istream_iterator<std::string>(active), {}};
    const auto devices = MachineSerialDevices();
    for (const std::string& console : consoles) {
        EXPECT_EQ(std::count(devices.begin(), devices.end(), "/dev/" + console), 0) << console;
    }
}

// A machine booted with its console on one of its serial devices: that device is never a COM
// port, whichever kind it is.
struct ConsoleRow {
    const char* name;
    const char* consoles;            // console/active
    std::vector<std::string> ports;  // COM1, COM2, ... in order
};

class MachineConsoleTest : public ::testing::TestWithParam<ConsoleRow> {};

TEST_P(MachineConsoleTest, IsNoPort) {
    ConfigHome home;
    const std::filesystem::path nowhere = home.Root() / "nowhere";
    // The targets are never created: being listed does not depend on a device that can be opened.
    const FakeDeviceTree tree(home.Root() / "machine", {.usb0 = nowhere / "usb0",
                                                        .usb1 = nowhere / "usb1",
                                                        .acm0 = nowhere / "acm0",
                                                        .uart0 = nowhere / "uart0"});
    tree.SetConsoles(GetParam().consoles);
    std::vector<std::string> ports;
    for (const auto& device : MachineSerialDevicesUnder(tree.Folders())) {
        EXPECT_EQ(device.parent_path(), tree.Dev());
        // Only the file name is compared, because the folder depends on where this test's home
        // lies.
        ports.push_back(device.filename().string());
    }
    EXPECT_EQ(ports, GetParam().ports);
}

// The order is USB adapters, USB modems, then UARTs, and leaving out a console moves the rest up:
// with ttyUSB0 as console, ttyUSB1 becomes COM1. tty0 is no serial device, so naming it removes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MachineConsoleTest,
    ::testing::Values(
        ConsoleRow{"uart_console", "ttyS0 tty0", {"ttyUSB0", "ttyUSB1", "ttyACM0"}},
        ConsoleRow{"usb_adapter_console", "ttyUSB0 tty0", {"ttyUSB1", "ttyACM0", "ttyS0"}},
        ConsoleRow{"usb_modem_console", "ttyACM0", {"ttyUSB0", "ttyUSB1", "ttyS0"}},
        ConsoleRow{"two_consoles", "ttyUSB1 ttyS0", {"ttyUSB0", "ttyACM0"}},
        ConsoleRow{"virtual_console_only", "tty0", {"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0"}}),
    RowName<ConsoleRow>);

}  // namespace
}  // namespace kelvo
