/*
 * One SignalPipe catches the stop signals, and StopRequested asks it whether any arrived.
 */
#include "stop_request.h"

#include <csignal>
#include <memory>

#include "signal_pipe.h"

namespace kelvo::cli {
namespace {

std::unique_ptr<SignalPipe> stop_signals;

}  // namespace

void CatchStopSignals() {
    // A repeated call keeps the existing pipe and what it has seen.
    if (!stop_signals)
        stop_signals =
            std::make_unique<SignalPipe>(std::initializer_list<int>{SIGINT, SIGTERM, SIGHUP});
}

bool StopRequested() {
    return stop_signals && stop_signals->Arrived();
}

}  // namespace kelvo::cli
