/*
 * Describes a port on Windows, where locating only derives a device name and leaves the failure at
 * kMissing until a survey has AskPort try the port.
 */
#include "port_names.h"
#include "port_state.h"
#include "port_state_texts.h"

namespace kelvo {

const PortStateTexts& StateTexts() {
    static const PortStateTexts texts = {"missing: Windows has no such port",
                                         "busy or access denied: another program has it open"};
    return texts;
}

PortState LocatePort(std::string_view name) {
    PortState state;
    state.name = std::string(name);
    state.failure.fault = OpenFault::kMissing;
    state.device = DeviceNameForPort(name);
    return state;
}

// Windows tells nothing more of a port that did not open.
void NoteFailure(PortState& state, const OpenFailure& failure) {
    state.failure = failure;
}

PortState SurveyPort(std::string_view name) {
    PortState state = LocatePort(name);
    // Asked by its name, not by its device as on Linux, and asked even when no device name came
    // back.
    AskPort(state, state.name);
    return state;
}

}  // namespace kelvo
