#include "link_swap.h"

#include <unistd.h>

#include <string>
#include <system_error>

namespace kelvo {

namespace fs = std::filesystem;

void SwapLink(const fs::path& link, const fs::path& target) {
    // Named for this process, so that two programs swapping the same link at once do not
    // take each other's fresh link.
    const fs::path fresh =
        link.parent_path() / ("." + link.filename().string() + ".swap-" + std::to_string(getpid()));
    std::error_code ignored;
    fs::remove(fresh, ignored);
    try {
        fs::create_symlink(target, fresh);
        fs::rename(fresh, link);
    } catch (const fs::filesystem_error&) {
        fs::remove(fresh, ignored);
        throw;
    }
}

}  // namespace kelvo
