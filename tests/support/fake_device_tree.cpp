/*
 * Builds small dev and sys trees out of plain files and symbolic links. The constructor does the
 * work: Link makes the device nodes, UsbAdapter lays out each USB device in sys, and the console
 * list and latency timer come last. Creating a link throws if its name exists, so the folder must
 * not already hold such a tree.
 */
#include "fake_device_tree.h"

#include <fstream>

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // Opening truncates the file, so writing again replaces the old text, as SetConsoles needs.
    std::ofstream(file) << text << "\n";
}

void Link(const fs::path& link, const fs::path& target) {
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
}

// A USB adapter as sysfs shows it: the device with its descriptors, the interface below it,
// the tty below that, and class/tty/NAME/device leading to the tty's parent.
void UsbAdapter(const fs::path& sys, const std::string& tty, const std::string& usb_path,
                const std::string& vendor_id, const std::string& product_id,
                const std::string& vendor, const std::string& model, const std::string& serial) {
    const fs::path device = sys / "devices" / "pci0000:00" / "0000:00:14.0" / "usb1" / usb_path;
    Write(device / "idVendor", vendor_id);
    Write(device / "idProduct", product_id);
    Write(device / "manufacturer", vendor);
    Write(device / "product", model);
    if (!serial.empty()) Write(device / "serial", serial);
    // For ttyUSB0 at 1-2 this ends in 1-2/1-2:1.0/ttyUSB0.
    const fs::path port = device / (usb_path + ":1.0") / tty;
    fs::create_directories(port / "tty" / tty);
    // The target is relative to the folder that holds the link: three steps up from class/tty/NAME
    // to sys, then down into devices.
    Link(sys / "class" / "tty" / tty / "device", fs::relative(port, sys / "class" / "tty" / tty));
}

}  // namespace

FakeDeviceTree::FakeDeviceTree(const fs::path& folder, const FakeDevices& devices)
    : folder_(folder) {
    const fs::path dev = Dev();
    const fs::path sys = folder_ / "sys";
    Link(dev / "ttyUSB0", devices.usb0);
    Link(dev / "ttyUSB1", devices.usb1);
    Link(dev / "ttyACM0", devices.acm0);
    Link(dev / "ttyS0", devices.uart0);
    Write(dev / "not-a-tty", "a plain file");
    Link(StableName(), "../../ttyUSB0");
    UsbAdapter(sys, "ttyUSB0", "1-2", "0403", "6001", "FTDI", "FT232R USB UART", "A1B2C3");
    UsbAdapter(sys, "ttyUSB1", "1-3", "1a86", "7523", "QinHeng", "CH340 serial", "");
    UsbAdapter(sys, "ttyACM0", "1-4", "2341", "0043", "Arduino", "Uno", "8573531");
    fs::create_directories(sys / "devices" / "pnp0" / "00:01");
    Link(sys / "class" / "tty" / "ttyS0" / "device", "../../../devices/pnp0/00:01");
    // Nothing here creates bus/pnp, so this link can be read but not followed.
    Link(sys / "devices" / "pnp0" / "00:01" / "subsystem", "../../../bus/pnp");
    SetConsoles("ttyS0 tty0");
    // The path runs through ttyUSB0's device link, so UsbAdapter must come first; otherwise Write
    // would make a real directory where the link belongs.
    Write(LatencyTimer(), "16");
}

void FakeDeviceTree::SetConsoles(const std::string& active) const {
    Write(folder_ / "sys" / "class" / "tty" / "console" / "active", active);
}

fs::path FakeDeviceTree::LatencyTimer() const {
    return folder_ / "sys" / "class" / "tty" / "ttyUSB0" / "device" / "latency_timer";
}

fs::path FakeDeviceTree::StableName() const {
    return Dev() / "serial" / "by-id" / "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";
}

}  // namespace kelvo::testing
