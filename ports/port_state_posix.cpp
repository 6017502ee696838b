/*
 * Works out what a port name leads to on Linux and what can be said when the device does not open.
 * Locating only reads the file system and leaves the failure at kMissing; a survey then has
 * AskPort open the device that was found. One PortState is handed through these steps, and
 * NoteFailure relies on the device that locating put into it.
 */
#include <grp.h>
#include <sys/stat.h>

#include <system_error>

#include "port_names.h"
#include "port_state.h"
#include "port_state_texts.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// The group that may open the device, for a user who may not.
void NoteGroup(PortState& state, const fs::path& device) {
    struct stat info {};
    if (stat(device.c_str(), &info) != 0) return;
    if (const group* owner = getgrgid(info.st_gid)) state.group = owner->gr_name;
    // Reading alone is not enough for a port: mode 0660 gives true, 0640 gives false.
    state.group_may_open = (info.st_mode & S_IRGRP) != 0 && (info.st_mode & S_IWGRP) != 0;
}

}  // namespace

const PortStateTexts& StateTexts() {
    static const PortStateTexts texts = {"missing", "busy: another program has it open"};
    return texts;
}

PortState LocatePort(std::string_view name) {
    return LocatePortUnder(name, MachineFolders{});
}

PortState LocatePortUnder(std::string_view name, const MachineFolders& folders) {
    PortState state;
    state.name = std::string(name);
    state.failure.fault = OpenFault::kMissing;
    if (const auto device = DevicePathForPortUnder(name, folders)) {
        state.device = device->string();
        std::error_code error;
        const fs::path target = fs::read_symlink(*device, error);
        // read_symlink fails on anything that is not a link, so a plain device takes the other
        // branch, and so does a link outside the ports folder.
        if (!error && device->parent_path() == PortsFolder()) {
            state.link_target = target;
        } else {
            state.machine_index = ComPortNumber(name).value_or(0);
        }
    }
    return state;
}

void NoteFailure(PortState& state, const OpenFailure& failure) {
    state.failure = failure;
    // Without a device there is nothing to stat, and the group stays empty.
    if (failure.fault == OpenFault::kPermissionDenied && state.device) {
        NoteGroup(state, *state.device);
    }
}

PortState SurveyPort(std::string_view name) {
    return SurveyPortUnder(name, MachineFolders{});
}

// The device itself is opened, so that what is listed is what was opened.
PortState SurveyPortUnder(std::string_view name, const MachineFolders& folders) {
    PortState state = LocatePortUnder(name, folders);
    if (state.device) AskPort(state, *state.device);
    return state;
}

}  // namespace kelvo
