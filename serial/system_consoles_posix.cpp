#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine_devices_posix.h"

namespace kelvo {
namespace {

// The virtual consoles: tty1, tty63.
bool IsVirtualConsole(const std::string& tty) {
    return tty.size() > 3 && tty.rfind("tty", 0) == 0 &&
           std::all_of(tty.begin() + 3, tty.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The consoles the kernel writes to, as sys_root/class/tty/console/active lists them: any
// kind of tty ("ttyS0", "ttyUSB0", "ttyACM0" as booted with console=...) and "tty0".
std::vector<std::string> ActiveConsoles(const std::filesystem::path& sys_root) {
    std::ifstream active(sys_root / "class" / "tty" / "console" / "active");
    return {std::istream_iterator<std::string>(active), std::istream_iterator<std::string>()};
}

}  // namespace

bool IsSystemConsole(const std::string& tty, const std::filesystem::path& sys_root) {
    if (tty == "console" || tty == "tty" || IsVirtualConsole(tty)) return true;
    const std::vector<std::string> consoles = ActiveConsoles(sys_root);
    return std::find(consoles.begin(), consoles.end(), tty) != consoles.end();
}

}  // namespace kelvo
