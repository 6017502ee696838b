#include "stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace kelvo::sim {
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};
int pipe_ends[2] = {-1, -1};

extern "C" void OnStopSignal(int) {
    const int saved = errno;
    const char signal_byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(pipe_ends[1], &signal_byte, 1);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals() {
    if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
    // A reader that went away must not kill the simulator before it has cleaned up.
    std::signal(SIGPIPE, SIG_IGN);
}

StopSignals::~StopSignals() {
    for (const int signal : kStopSignals) std::signal(signal, SIG_DFL);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    pipe_ends[0] = pipe_ends[1] = -1;
}

int StopSignals::Descriptor() const {
    return pipe_ends[0];
}

}  // namespace kelvo::sim
