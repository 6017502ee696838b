/*
 * Turns a failed opening into a status and a message. FailedOpen locates the port by name, notes
 * the failure in that state and then words it, because FailedOpenWords reads the fault from the
 * state.
 */
#include "port_words.h"

#include "last_error.h"
#include "port_holder.h"

namespace kelvo::lib {

kelvo_status StatusOf(OpenFault fault) {
    switch (fault) {
        case OpenFault::kNone:
            return KELVO_OK;
        case OpenFault::kMissing:
            return KELVO_ERR_PORT_MISSING;
        case OpenFault::kNotSerial:
            return KELVO_ERR_NOT_SERIAL;
        case OpenFault::kBusy:
            return KELVO_ERR_PORT_BUSY;
        case OpenFault::kPermissionDenied:
            return KELVO_ERR_PERMISSION;
        case OpenFault::kOther:
            return KELVO_ERR_PORT_FAILED;
    }
    // Reached only by a value outside the enumerators.
    return KELVO_ERR_PORT_FAILED;
}

std::string FailedOpenWords(const PortState& state) {
    std::string words = state.name + ": " + PortStateText(state);
    if (state.failure.fault == OpenFault::kBusy) {
        // Asked only for a busy port, as the search for a holder may walk through every process.
        if (const std::string holder = PortHolder(state.name); !holder.empty()) {
            words += " (" + holder + ")";
        }
    }
    return words;
}

kelvo_status FailedOpen(const std::string& port_name, const OpenFailure& failure) {
    PortState state = LocatePort(port_name);
    NoteFailure(state, failure);
    return Fail(StatusOf(failure.fault), FailedOpenWords(state));
}

}  // namespace kelvo::lib
