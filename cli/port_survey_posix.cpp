/*
 * Surveys COM1 to COM8, collecting the devices they lead to, then lists the machine's remaining
 * serial devices as unlinked. The ports must come first, since the second step needs their
 * devices.
 */
#include "port_names.h"
#include "port_survey.h"

namespace kelvo::cli {

namespace fs = std::filesystem;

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
        // Assigns just the PortState part of the report; the adapter is filled in below, when the
        // port has a device.
        static_cast<PortState&>(report) = SurveyPortUnder("COM" + std::to_string(number), folders);
        if (report.device) {
            report.adapter = UsbAdapterOf(*report.device, folders);
            port_devices.emplace_back(*report.device);
        }
        survey.ports.push_back(std::move(report));
    }
    for (const fs::path& device : DevicesNoPortLeadsTo(port_devices, folders)) {
        survey.unlinked.push_back({device, UsbAdapterOf(device, folders)});
    }
    return survey;
}

}  // namespace kelvo::cli
