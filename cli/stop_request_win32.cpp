#include "stop_request.h"

#include <csignal>

namespace kelvo::cli {
namespace {

// Windows runs a Ctrl+C handler on a thread of its own and has no SIGHUP; a flag that the steps
// look at is all they need.
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void RememberStop(int signal_number) {
    stop_signal = signal_number;
}

}  // namespace

void CatchStopSignals() {
    std::signal(SIGINT, RememberStop);
    std::signal(SIGTERM, RememberStop);
}

bool StopRequested() {
    return stop_signal != 0;
}

}  // namespace kelvo::cli
