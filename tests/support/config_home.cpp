/*
 * Points the process-wide XDG_CONFIG_HOME at a fresh temporary folder and restores the old value
 * on destruction, so objects that overlap must end in reverse order of creation.
 */
#include "config_home.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace kelvo::testing {

namespace fs = std::filesystem;

ConfigHome::ConfigHome() {
    std::string pattern = (fs::temp_directory_path() / "kelvo-config-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
        // Copied, because the setenv below may invalidate the pointer from getenv.
        previous_ = previous;
        had_previous_ = true;
    }
    setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    fs::create_directories(PortsFolder());
    for (int number = 1; number <= 8; ++number) UnlinkPort(number);
}

ConfigHome::~ConfigHome() {
    if (had_previous_) {
        setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

fs::path ConfigHome::PortsFolder() const {
    return root_ / "_KV-Tools" / "KelvoM" / "ports";
}

void ConfigHome::LinkPort(int number, const fs::path& device) const {
    const fs::path link = PortsFolder() / ("COM" + std::to_string(number));
    // create_symlink fails on an existing name, even a dangling link; remove takes away the link,
    // not its target.
    fs::remove(link);
    fs::create_symlink(device, link);
}

void ConfigHome::UnlinkPort(int number) const {
    LinkPort(number, root_ / "no-such-device");
}

}  // namespace kelvo::testing
