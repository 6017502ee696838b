// Opening and closing a board, its identity, crystal and clock, and goodbye.

#include <chrono>
#include <memory>

#include "board.h"
#include "board_handle.h"
#include "c_text.h"
#include "cp1251.h"
#include "entry_guard.h"

using namespace kelvo;
using namespace kelvo::lib;

namespace {

// The buffers that kelvo.h promises to be enough hold the board layer's longest texts in UTF-8.
constexpr int Utf8Size(int capacity) {
    // The capacity is taken to count its NUL, so one is taken off before the characters are
    // widened and added back once: a capacity of 17 needs 16 * kUtf8BytesPerCp1251Character + 1
    // bytes.
    return (capacity - 1) * kUtf8BytesPerCp1251Character + 1;
}
static_assert(KELVO_IDENTITY_SIZE >= Utf8Size(kIdCapacity));
static_assert(KELVO_CRYSTAL_SIZE >= Utf8Size(kXtalCapacity));

// The identity request on a ready port.
kelvo_status AskIdentity(kelvo_board& board, std::string& identity) {
    // kelvo_open relies on this call for its first opening, as it never calls OpenPort itself.
    if (const kelvo_status status = ReadyPort(board); status != KELVO_OK) return status;
    // The answer is stored before it is judged, so a caller can still show it when the status is
    // KELVO_ERR_NOT_KELVO.
    identity = BoardGetId(board.port);
    return CheckIdentity(board, identity);
}

}  // namespace

extern "C" {

kelvo_status kelvo_open(const char* port_name, kelvo_board** board) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        *board = nullptr;
        // Tested after *board is cleared, so a caller without a port name still finds a null
        // handle.
        if (!port_name) return NullArgument("port_name");
        // The unique_ptr frees the handle object on an early return or an exception, until
        // release() hands it to the caller.
        auto opened = std::make_unique<kelvo_board>();
        opened->port_name = port_name;
        std::string identity;
        if (const kelvo_status status = AskIdentity(*opened, identity); status != KELVO_OK) {
            // CheckIdentity lets the port go only after silence; after a foreign answer it is
            // still open and must be closed before the handle is freed.
            CloseComPort(opened->port);
            return status;
        }
        *board = opened.release();
        return KELVO_OK;
    });
}

// Runs outside Guarded, so it does not clear the thread's last words. The handle and the text from
// kelvo_port_name are invalid afterwards.
void kelvo_close(kelvo_board* board) {
    if (!board) return;
    CloseComPort(board->port);
    delete board;
}

// The text belongs to the handle, so the caller must not free it.
const char* kelvo_port_name(const kelvo_board* board) {
    return board ? board->port_name.c_str() : "";
}

kelvo_status kelvo_present(kelvo_board* board) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        std::string identity;
        return AskIdentity(*board, identity);
    });
}

kelvo_status kelvo_identity(kelvo_board* board, char* text, size_t size) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        if (!text) return NullArgument("text");
        std::string identity;
        const kelvo_status status = AskIdentity(*board, identity);
        // Something that is no KelvoM board still gives its answer.
        if (status == KELVO_OK || status == KELVO_ERR_NOT_KELVO) {
            // A buffer that is too small outranks the identity's status. When the text fits,
            // CopyOut notes nothing, so the words of CheckIdentity about a foreign board stay.
            const kelvo_status copied = CopyOut(identity, text, size, "identity");
            return copied != KELVO_OK ? copied : status;
        }
        // The caller's buffer never keeps an older identity after a failure; with size 0 there is
        // no byte to write.
        if (size > 0) text[0] = '\0';
        return status;
    });
}

kelvo_status kelvo_crystal(kelvo_board* board, char* text, size_t size) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        if (!text) return NullArgument("text");
        if (const kelvo_status status = ReadyPort(*board); status != KELVO_OK) return status;
        const std::string crystal = BoardGetXtal(board->port);
        // An empty text is the only sign of a failed request here, so it releases the port like
        // any broken exchange.
        if (crystal.empty()) {
            if (size > 0) text[0] = '\0';
            return StoppedAnswering(*board, "crystal");
        }
        return CopyOut(crystal, text, size, "crystal text");
    });
}

kelvo_status kelvo_set_clock(kelvo_board* board) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        if (const kelvo_status status = ReadyPort(*board); status != KELVO_OK) return status;
        // The clock is read after ReadyPort, so the time spent reopening a port does not make it
        // late.
        const auto seconds = SecondsSinceLocalMidnight(std::chrono::system_clock::now());
        if (!BoardSetTimeOfDay(board->port, seconds)) return StoppedAnswering(*board, "clock");
        return KELVO_OK;
    });
}

kelvo_status kelvo_set_clock_seconds(kelvo_board* board, uint32_t seconds_of_day) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        // Refused before the port is touched. The last second of a day, 23:59:59, is 23 * 3600 +
        // 59 * 60 + 59 = 86399.
        if (seconds_of_day >= 86400) {
            return Fail(KELVO_ERR_BAD_ARGUMENT,
                        "seconds_of_day " + std::to_string(seconds_of_day) + " is not 0 .. 86399");
        }
        if (const kelvo_status status = ReadyPort(*board); status != KELVO_OK) return status;
        if (!BoardSetTimeOfDay(board->port, seconds_of_day)) {
            return StoppedAnswering(*board, "clock");
        }
        return KELVO_OK;
    });
}

kelvo_status kelvo_quit(kelvo_board* board) {
    return Guarded([&] {
        if (!board) return NullArgument("board");
        if (const kelvo_status status = ReadyPort(*board); status != KELVO_OK) return status;
        // Success leaves the port open and the handle valid, so kelvo_close is still due.
        if (!BoardQuit(board->port)) return StoppedAnswering(*board, "quit");
        return KELVO_OK;
    });
}

}  // extern "C"
