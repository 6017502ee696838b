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

}  // namespace

// The kernel lists its consoles in one line: any kind of tty ("ttyS0", "ttyUSB0", "ttyACM0" as
// booted with console=...) and "tty0".
SystemConsoles::SystemConsoles(const std::filesystem::path& sys_root) {
    std::ifstream active(sys_root / "class" / "tty" / "console" / "active");
    active_.assign(std::istream_iterator<std::string>(active),
                   std::istream_iterator<std::string>());
}

bool SystemConsoles::Contains(const std::string& tty) const {
    if (tty == "console" || tty == "tty" || IsVirtualConsole(tty)) return true;
    return std::find(active_.begin(), active_.end(), tty) != active_.end();
}

}  // namespace kelvo
