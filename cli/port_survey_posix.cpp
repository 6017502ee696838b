#include <grp.h>
#include <sys/stat.h>

#include <system_error>

#include "port_names.h"
#include "port_survey.h"

namespace kelvo::cli {
namespace {

namespace fs = std::filesystem;

// The group that may open the device, for a user who may not.
void NoteGroup(PortReport& report, const fs::path& device) {
    struct stat info {};
    if (stat(device.c_str(), &info) != 0) return;
    if (const group* owner = getgrgid(info.st_gid)) report.group = owner->gr_name;
    report.group_may_open = (info.st_mode & S_IRGRP) != 0 && (info.st_mode & S_IWGRP) != 0;
}

}  // namespace

PortSurvey SurveyPorts() {
    return SurveyPortsUnder(MachineFolders{});
}

PortSurvey SurveyPortsUnder(const MachineFolders& folders) {
    PortSurvey survey;
    survey.ports_folder = PortsFolder();
    survey.machine_devices = MachineSerialDevicesUnder(folders).size();
    std::vector<fs::path> port_devices;
    for (int number = 1; number <= 8; ++number) {
        PortReport report;
        report.name = "COM" + std::to_string(number);
        report.failure.fault = OpenFault::kMissing;
        if (const auto device = DevicePathForPortUnder(report.name, folders)) {
            report.device = device->string();
            std::error_code error;
            const fs::path target = fs::read_symlink(*device, error);
            if (!error && device->parent_path() == *survey.ports_folder) {
                report.link_target = target;
            } else {
                report.machine_index = number;
            }
            // The device itself, so that what is listed is what was opened.
            AskPort(report, device->string());
            if (report.failure.fault == OpenFault::kPermissionDenied) NoteGroup(report, *device);
            report.adapter = UsbAdapterOf(*device, folders);
            port_devices.push_back(*device);
        }
        survey.ports.push_back(std::move(report));
    }
    for (const fs::path& device : DevicesNoPortLeadsTo(port_devices, folders)) {
        survey.unlinked.push_back({device, UsbAdapterOf(device, folders)});
    }
    return survey;
}

}  // namespace kelvo::cli
