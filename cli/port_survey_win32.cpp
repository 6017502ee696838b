/*
 * Surveys COM1 to COM8 in order; the folder, device count and unlinked list keep their empty
 * defaults.
 */
#include "port_survey.h"

namespace kelvo::cli {

PortSurvey SurveyPorts() {
    PortSurvey survey;
    for (int number = 1; number <= 8; ++number) {
        PortReport report;
        static_cast<PortState&>(report) = SurveyPort("COM" + std::to_string(number));
        survey.ports.push_back(std::move(report));
    }
    return survey;
}

}  // namespace kelvo::cli
