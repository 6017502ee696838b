/*
 * Claims a COM name by pointing a link at the board's device, and gives the name back on
 * destruction. target_ records where the link was last led, which is how the destructor tells its
 * own link from one replaced meanwhile.
 */
#include "port_link.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "link_swap.h"
#include "port_names.h"

namespace kelvo::sim {

namespace fs = std::filesystem;

PortLink::PortLink(int number, const fs::path& device)
    : link_(PortsFolder() / ("COM" + std::to_string(number))) {
    const fs::file_status status = fs::symlink_status(link_);
    if (fs::is_symlink(status)) {
        const fs::path target = fs::read_symlink(link_);
        std::error_code error;
        // symlink_status above looked at the link itself; exists follows it, so a dangling link
        // gets past this check.
        if (fs::exists(link_, error)) {
            throw std::runtime_error(link_.string() + " already leads to " + target.string() +
                                     "; pick another port name or remove that link");
        }
        previous_target_ = target;
    } else if (fs::exists(status)) {
        throw std::runtime_error(link_.string() + " exists and is not a link; it is left alone");
    }
    fs::create_directories(link_.parent_path());
    LeadTo(device);
}

PortLink::~PortLink() {
    std::error_code error;
    if (fs::read_symlink(link_, error) != target_ || error) return;  // someone else's now
    if (previous_target_) {
        try {
            SwapLink(link_, *previous_target_);
        } catch (const fs::filesystem_error&) {
            fs::remove(link_, error);
        }
    } else {
        fs::remove(link_, error);
    }
}

void PortLink::LeadTo(const fs::path& device) {
    SwapLink(link_, device);
    // Set only after the swap succeeded; if SwapLink throws, target_ keeps the former target.
    target_ = device;
}

void PortLink::LeadNowhere() {
    LeadTo(link_.parent_path() / (link_.filename().string() + "-gone"));
}

}  // namespace kelvo::sim
