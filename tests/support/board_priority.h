#pragma once

#include <sys/types.h>

namespace kelvo::testing {

// The board side of a test (kelvo-sim, a scripted peer) stands in for a board with a processor
// of its own, which answers in time whatever else the PC is busy with. Gives the thread (or
// single-threaded process) the highest priority it may take (nice -20 when run as root), so
// that a loaded machine cannot make it miss the program's read time-out; without the right
// it stays as it is.
void RunLikeABoard(pid_t thread);

// The calling thread, likewise.
void RunLikeABoard();

}  // namespace kelvo::testing
