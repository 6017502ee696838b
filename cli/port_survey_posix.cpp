#include "port_survey.h"

#include <system_error>

#include "board.h"
#include "port_names.h"

namespace kelvo::cli {

namespace fs = std::filesystem;

PortSurvey SurveyPorts() {
    PortSurvey survey{PortsFolder(), MachineSerialDevices().size(), {}, {}};
    for (int number = 1; number <= 8; ++number) {
        PortReport report;
        report.name = "COM" + std::to_string(number);
        report.device = DevicePathForPort(report.name);
        if (report.device) {
            std::error_code error;
            const fs::path target = fs::read_symlink(*report.device, error);
            if (!error && report.device->parent_path() == survey.ports_folder) {
                report.link_target = target;
            } else {
                report.machine_index = number;
            }
            report.probe = ProbeDevice(*report.device);
        }
        if (report.probe.state == DeviceState::kFree) {
            ComPort port;
            if (OpenComPort(port, report.name)) {
                report.identity = BoardGetId(port);
                report.board = IsKelvoIdentity(report.identity);
            }
            CloseComPort(port);
        }
        if (report.device) report.adapter = UsbAdapterOf(*report.device);
        survey.ports.push_back(std::move(report));
    }
    std::vector<fs::path> port_devices;
    for (const PortReport& report : survey.ports) {
        if (report.device) port_devices.push_back(*report.device);
    }
    for (const fs::path& device : DevicesNoPortLeadsTo(port_devices)) {
        survey.unlinked.push_back({device, UsbAdapterOf(device)});
    }
    return survey;
}

}  // namespace kelvo::cli
