/*
 * Asks a port for its identity and puts the outcome into words. AskPort stores the identity, the
 * board flag and the failure in the state; PortStateText only reads them, so it must come after.
 */
#include "port_state.h"

#include "board.h"
#include "com_port.h"
#include "port_state_texts.h"

namespace kelvo {

void AskPort(PortState& state, const std::string& open_as) {
    ComPort port;
    OpenFailure why;
    if (OpenComPort(port, open_as, why)) {
        state.identity = BoardGetId(port);
        state.board = IsKelvoIdentity(state.identity);
    }
    CloseComPort(port);
    // Runs after a successful opening too, as PortStateText chooses its text by the noted fault.
    NoteFailure(state, why);
}

std::string PortStateText(const PortState& state) {
    switch (state.failure.fault) {
        case OpenFault::kMissing:
            return state.link_target ? "missing: the link leads nowhere" : StateTexts().missing;
        case OpenFault::kNotSerial:
            return "not a serial device: never opened";
        case OpenFault::kPermissionDenied:
            // Tested first because both texts below name the group.
            if (state.group.empty()) return "permission denied";
            // Joining the group helps only if the device is open to it.
            if (!state.group_may_open) {
                return "permission denied: the device is not open to its group \"" + state.group +
                       "\"";
            }
            return "permission denied: join the group \"" + state.group +
                   "\": " + GroupJoinCommand(state) + ", then log out and in again";
        case OpenFault::kBusy:
            return StateTexts().busy;
        case OpenFault::kNone:
            if (state.board) return "free, board answers: " + state.identity;
            // Silence is told apart before the last text, which would otherwise quote an empty
            // answer.
            if (state.identity.empty()) return "free, no board answers";
            return "free, answers \"" + state.identity + "\", which is no KelvoM board";
        case OpenFault::kOther:
            return "does not open: " + state.failure.system_words;
    }
    return "";
}

std::string GroupJoinCommand(const PortState& state) {
    // $USER stays unexpanded for the reader's shell.
    return "sudo usermod -aG " + state.group + " \"$USER\"";
}

}  // namespace kelvo
