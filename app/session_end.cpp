#include "session_end.h"

namespace kelvo {

SessionSteps SessionEnd::On(SessionMessage message, bool sent, bool closing) {
    if (!sent) return {};
    switch (message) {
        case SessionMessage::Query:
            // A close under way failed to save (its box is open): the port is not saved.
            if (closing) return {};
            switch (stage_) {
                case Stage::Running:
                    return {.save = true, .reply = SessionReply::WhetherSaved};
                case Stage::Saved:
                case Stage::Finished:
                    return {.reply = SessionReply::True};
            }
            break;
        case SessionMessage::End:
            // The close under way has told the board goodbye already, and its window cannot
            // be closed again while it runs.
            if (closing) return {};
            switch (stage_) {
                case Stage::Running:
                    // Ended without being asked: the whole close, whatever the save does.
                    stage_ = Stage::Finished;
                    return {.goodbye = true, .save = true, .finish = true};
                case Stage::Saved:
                    stage_ = Stage::Finished;
                    return {.goodbye = true, .finish = true};
                case Stage::Finished:
                    return {};
            }
            break;
        case SessionMessage::CalledOff:
            if (stage_ == Stage::Saved) stage_ = Stage::Running;
            return {};
    }
    return {};
}

void SessionEnd::Saved(bool saved) {
    // The save of an end that came unasked belongs to a window finished already; a failed one
    // leaves the program running, and the next question saves again.
    if (saved && stage_ == Stage::Running) stage_ = Stage::Saved;
}

}  // namespace kelvo
