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
                    stage_ = Stage::Saving;
                    return {.save = true, .reply = SessionReply::WhetherSaved};
                case Stage::Saving:
                    return {};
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
                case Stage::Saving:
                    // Ended while the save's error box is open: that save failed.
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
    // An end that came while the save ran has finished the window already.
    if (stage_ == Stage::Saving) stage_ = saved ? Stage::Saved : Stage::Running;
}

}  // namespace kelvo
