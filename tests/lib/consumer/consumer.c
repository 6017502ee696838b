/* A program of somebody else's, built against the installed libkelvo: it prints the library's
 * version and what opening a port that does not exist says. */
#include <stdio.h>

#include <kelvo.h>

int main(void) {
    kelvo_board* board = NULL;
    const kelvo_status status = kelvo_open("/nonexistent/ttyKV0", &board);
    printf("libkelvo %s: %s: %s\n", kelvo_version(), kelvo_status_text(status),
           kelvo_last_error());
    kelvo_close(board);
    return status == KELVO_ERR_PORT_MISSING ? 0 : 1;
}
