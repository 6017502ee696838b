#include "port_names.h"
#include "port_survey.h"

namespace kelvo::cli {

PortSurvey SurveyPorts() {
    PortSurvey survey;
    for (int number = 1; number <= 8; ++number) {
        PortReport report;
        report.name = "COM" + std::to_string(number);
        report.device = DeviceNameForPort(report.name);
        AskPort(report, report.name);
        survey.ports.push_back(std::move(report));
    }
    return survey;
}

}  // namespace kelvo::cli
