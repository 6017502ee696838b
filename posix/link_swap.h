#pragma once

#include <filesystem>

namespace kelvo {

// Puts a symbolic link to target at link in one step, replacing whatever link was there: a
// fresh link beside it is renamed over it, so that a program opening the port meanwhile finds
// the old target or the new one, never none. Throws std::filesystem::filesystem_error and
// leaves no fresh link behind when it fails.
void SwapLink(const std::filesystem::path& link, const std::filesystem::path& target);

}  // namespace kelvo
