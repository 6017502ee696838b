#include <fstream>
#include <system_error>

#include "port_holder.h"
#include "port_names.h"

namespace kelvo::lib {
namespace {

namespace fs = std::filesystem;

bool IsNumber(const std::string& name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// The process that has the device open among its file descriptors, or empty.
std::string Opener(const fs::path& device) {
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        const std::string pid = process.path().filename().string();
        if (!IsNumber(pid)) continue;
        std::error_code unreadable;
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", unreadable)) {
            std::error_code gone;
            if (fs::read_symlink(fd.path(), gone) != device || gone) continue;
            std::ifstream comm(process.path() / "comm");
            std::string name;
            std::getline(comm, name);
            return (name.empty() ? "" : name + ", ") + "process " + pid;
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
    return error ? "" : Opener(device);
}

}  // namespace kelvo::lib
