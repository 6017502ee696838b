/*
 * Finds the per-user data folder and the host name on POSIX systems.
 */
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "db_target.h"

namespace kelvo::records {

std::string DataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is ignored like an unset one.
    if (data != nullptr && *data == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.local/share";
    }
    return base + "/_KV-Tools/KelvoM";
}

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    // Passing one byte less than the zeroed array holds keeps the name terminated even when cut.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0) return "localhost";
    return name;
}

}  // namespace kelvo::records
