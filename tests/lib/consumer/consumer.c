/* A program of somebody else's, built against the installed libkelvo: it prints the library's
 * version, the installed header's, and what opening a port that does not exist says. */
#include <stdio.h>

#include <kelvo.h>

int main(void) {
    kelvo_board* board = NULL;
    const kelvo_status status = kelvo_open("/nonexistent/ttyKV0", &board);
    printf("libkelvo %s (kelvo.h %d.%d.%d): %s: %s\n", kelvo_version(), KELVO_VERSION_MAJOR,
           KELVO_VERSION_MINOR, KELVO_VERSION_PATCH, kelvo_status_text(status), kelvo_last_error());
    kelvo_close(board);
    return status == KELVO_ERR_PORT_MISSING ? 0 : 1;
}
