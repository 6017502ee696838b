/*
 * Keeps a handle's port usable from one command to the next. Callers run ReadyPort before a
 * command, and it reopens a port that was released or has gone. A silent board ends in
 * ReleasePort, whose kInvalidHandle makes the next ReadyPort open afresh.
 */
#include "board_handle.h"

#include "board_vocabulary.h"
#include "board_words.h"
#include "last_error.h"
#include "port_words.h"

namespace kelvo::lib {

void ReleasePort(kelvo_board& board) {
    CloseComPort(board.port);
    board.port.handle = kInvalidHandle;
}

kelvo_status OpenPort(kelvo_board& board) {
    OpenFailure why;
    if (OpenComPort(board.port, board.port_name, why)) return KELVO_OK;
    ReleasePort(board);
    return FailedOpen(board.port_name, why);
}

kelvo_status ReadyPort(kelvo_board& board) {
    if (board.port.handle != kInvalidHandle && !ComPortGone(board.port)) return KELVO_OK;
    ReleasePort(board);
    return OpenPort(board);
}

kelvo_status CheckIdentity(kelvo_board& board, const std::string& identity) {
    if (IsKelvoIdentity(identity)) return KELVO_OK;
    // A foreign device did answer, so its port stays open for the next request.
    if (identity.empty()) ReleasePort(board);
    return Fail(identity.empty() ? KELVO_ERR_NO_ANSWER : KELVO_ERR_NOT_KELVO,
                NoBoardWords(board.port_name, identity));
}

kelvo_status StoppedAnswering(kelvo_board& board, const char* what) {
    ReleasePort(board);
    return Fail(KELVO_ERR_NO_ANSWER, StoppedAnsweringWords(board.port_name, what));
}

}  // namespace kelvo::lib
