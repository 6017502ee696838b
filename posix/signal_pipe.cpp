/*
 * Lets ordinary code learn of signals from a non-blocking pipe that the handler writes to. The
 * pipe ends belong to the whole file because a signal handler is given no object. The order
 * matters: the pipe is open before the first handler goes in, and the old actions are back before
 * it is closed.
 */
#include "signal_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace kelvo {
namespace {

int pipe_ends[2] = {-1, -1};

// Only what is safe in a signal handler: one byte into the pipe. A full pipe already holds a
// signal, so a failed write loses nothing.
extern "C" void OnSignal(int) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char signal_byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(pipe_ends[1], &signal_byte, 1);
    errno = saved;
}

}  // namespace

SignalPipe::SignalPipe(std::initializer_list<int> caught) {
    if (pipe_ends[0] != -1) {
        throw std::logic_error(
            "a SignalPipe already watches this program's signals; a second one would take "
            "them from it");
    }
    if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : caught) {
        Previous previous{signal, {}};
        sigaction(signal, nullptr, &previous.action);
        // An ignored signal stays out of caught_, so the destructor leaves it alone too.
        if (previous.action.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
        caught_.push_back(previous);
    }
}

SignalPipe::~SignalPipe() {
    for (const Previous& previous : caught_) sigaction(previous.signal, &previous.action, nullptr);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    // -1 marks the pipe as gone, so that another SignalPipe may be built.
    pipe_ends[0] = pipe_ends[1] = -1;
}

int SignalPipe::Descriptor() const {
    return pipe_ends[0];
}

bool SignalPipe::Arrived() const {
    pollfd readable{pipe_ends[0], POLLIN, 0};
    return poll(&readable, 1, 0) > 0 && (readable.revents & POLLIN) != 0;
}

void SignalPipe::Drain() {
    std::array<char, 64> bytes{};
    // O_NONBLOCK ends this loop: an empty pipe makes read fail instead of wait.
    while (read(pipe_ends[0], bytes.data(), bytes.size()) > 0) {
    }
}

}  // namespace kelvo
