/*
 * Keeps the latest stop signal in a flag that the handler writes and StopRequested reads.
 */
#include "stop_request.h"

#include <csignal>

namespace kelvo::cli {
namespace {

// Zero means none yet, as signal numbers are positive.
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void RememberStop(int signal_number) {
    stop_signal = signal_number;
}

}  // namespace

void CatchStopSignals() {
    std::signal(SIGINT, RememberStop);
    std::signal(SIGTERM, RememberStop);
#ifdef SIGHUP
    std::signal(SIGHUP, RememberStop);
#endif
}

bool StopRequested() {
    return stop_signal != 0;
}

}  // namespace kelvo::cli
