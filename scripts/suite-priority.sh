# Sourced by the scripts that run the suite: the command prefix that gives it its priority.
# As root the suite runs above the machine's other work, and the board side of each test above
# the suite (tests/support/board_priority.h): board, program under test, everything else.
suite_priority=()
[ "$(id -u)" -ne 0 ] || suite_priority=(nice -n -10)
