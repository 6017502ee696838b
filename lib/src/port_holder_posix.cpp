#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "port_holder.h"
#include "port_names.h"

namespace kelvo::lib {
namespace {

namespace fs = std::filesystem;

// "kelvo-demo, process 4242".
std::string ProcessWords(const std::string& pid) {
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return (name.empty() ? "" : name + ", ") + "process " + pid;
}

// The process whose lock keeps the device: the serial layers of our programs lock the port
// they open. Empty when /proc/locks names none.
std::string Locker(const struct stat& device) {
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(device.st_dev), minor(device.st_dev),
                  static_cast<unsigned long long>(device.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, file;
        fields >> number >> kind >> mode >> access >> pid >> file;
        if (kind == "FLOCK" && file == id) return ProcessWords(pid);
    }
    return "";
}

bool IsNumber(const std::string& name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// Otherwise the first process that has the device among its open files (a program that holds
// it with TIOCEXCL alone).
std::string Opener(const fs::path& device) {
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        const std::string pid = process.path().filename().string();
        if (!IsNumber(pid)) continue;
        std::error_code unreadable;
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", unreadable)) {
            std::error_code gone;
            if (fs::read_symlink(fd.path(), gone) == device && !gone) return ProcessWords(pid);
        }
    }
    return "";
}

}  // namespace

std::string PortHolder(std::string_view port_name) {
    const auto path = DevicePathForPort(port_name);
    if (!path) return "";
    std::error_code error;
    const fs::path device = fs::canonical(*path, error);
    struct stat info {};
    if (error || stat(device.c_str(), &info) != 0) return "";
    const std::string locker = Locker(info);
    return locker.empty() ? Opener(device) : locker;
}

}  // namespace kelvo::lib
