// The library's version, its last words and the names of its statuses.

#include "kelvo.h"
#include "last_error.h"

// # does not expand its argument, so KELVO_VERSION_TEXT is needed in between: it expands the
// version macros first, and 1, 2, 3 become "1.2.3".
#define KELVO_TEXT(x) #x
#define KELVO_VERSION_TEXT(major, minor, patch) \
    KELVO_TEXT(major) "." KELVO_TEXT(minor) "." KELVO_TEXT(patch)

extern "C" {

const char* kelvo_version(void) {
    return KELVO_VERSION_TEXT(KELVO_VERSION_MAJOR, KELVO_VERSION_MINOR, KELVO_VERSION_PATCH);
}

// Must stay outside Guarded, which would clear the very words asked for. The pointer leads to the
// calling thread's buffer, so that thread's next guarded call changes the text.
const char* kelvo_last_error(void) {
    return kelvo::lib::LastError();
}

// Takes an int, so any number is allowed; one without a case gives "unknown status".
const char* kelvo_status_text(int status) {
    switch (status) {
        case KELVO_OK:
            return "ok";
        case KELVO_ERR_NO_ANSWER:
            return "no answer";
        case KELVO_ERR_NOT_KELVO:
            return "not a KelvoM board";
        case KELVO_ERR_PORT_MISSING:
            return "port missing";
        case KELVO_ERR_PORT_BUSY:
            return "port busy";
        case KELVO_ERR_PERMISSION:
            return "permission denied";
        case KELVO_ERR_NOT_SERIAL:
            return "not a serial device";
        case KELVO_ERR_PORT_FAILED:
            return "port failed";
        case KELVO_ERR_BAD_ARGUMENT:
            return "bad argument";
        case KELVO_ERR_BUFFER_TOO_SMALL:
            return "buffer too small";
        case KELVO_ERR_NO_MEMORY:
            return "out of memory";
    }
    return "unknown status";
}

}  // extern "C"
