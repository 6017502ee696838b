/*
 * Tells a device's state from its file type, the error of a trial open, a terminal test and a lock
 * attempt, in that order.
 */
#include "device_probe.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvo::cli {
namespace {

DeviceProbe Denied(const struct stat& info) {
    DeviceProbe probe{DeviceState::kPermissionDenied, "", false, ""};
    if (const group* owner = getgrgid(info.st_gid)) probe.group = owner->gr_name;
    // The program opens read-write, so the group needs both bits: mode 0660 helps a new member,
    // 0640 does not.
    probe.group_may_open = (info.st_mode & S_IRGRP) != 0 && (info.st_mode & S_IWGRP) != 0;
    return probe;
}

}  // namespace

DeviceProbe ProbeDevice(const std::filesystem::path& device) {
    struct stat info {};
    if (stat(device.c_str(), &info) != 0) {
        // A folder on the way may not be searched, so the device's group stays unknown.
        if (errno == EACCES) return {DeviceState::kPermissionDenied, "", false, ""};
        return {DeviceState::kMissing, "", false, ""};
    }
    if (!S_ISCHR(info.st_mode)) return {DeviceState::kNotSerial, "", false, ""};
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the line from
    // becoming the controlling terminal.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
            case EACCES:
            case EPERM:
                return Denied(info);
            case EBUSY:
                return {DeviceState::kBusy, "", false, ""};
            case ENOENT:
            case ENXIO:
            case ENODEV:
                return {DeviceState::kMissing, "", false, ""};
            default:
                return {DeviceState::kFailed, "", false, std::strerror(errno)};
        }
    }
    DeviceProbe probe{DeviceState::kFree, "", false, ""};
    // A character device such as /dev/null opens but is no terminal.
    if (isatty(fd) == 0) {
        probe.state = DeviceState::kNotSerial;
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The program locks the ports it has open; an exclusive open keeps out all but root.
        probe.state = DeviceState::kBusy;
    }
    // Closing also gives up the lock taken above.
    close(fd);
    return probe;
}

}  // namespace kelvo::cli
