#pragma once

namespace kelvo::cli {

// Ctrl+C, SIGTERM (and a closed terminal where there is SIGHUP) end the long commands between
// two steps instead of killing the program in the middle of one: a row being written is
// finished, the outputs are put at rest. A signal the program was started with ignored (nohup)
// stays ignored.
void CatchStopSignals();

// True once one of those signals arrived.
bool StopRequested();

}  // namespace kelvo::cli
