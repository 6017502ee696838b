#include "stop_signals.h"

#include <csignal>

namespace kelvo::sim {

StopSignals::StopSignals() : pipe_{SIGINT, SIGTERM, SIGHUP} {
    // A reader that went away must not kill the simulator before it has cleaned up.
    std::signal(SIGPIPE, SIG_IGN);
}

int StopSignals::Descriptor() const {
    return pipe_.Descriptor();
}

}  // namespace kelvo::sim
