#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <system_error>

#include "shutdown_signals.h"

namespace kelvo {
namespace {

constexpr std::array<int, 3> kShutdownSignals = {SIGTERM, SIGHUP, SIGINT};
int pipe_ends[2] = {-1, -1};

// Only what is safe in a signal handler: one byte into the pipe. A full pipe already holds a
// request, so a failed write loses nothing.
extern "C" void OnShutdownSignal(int) {
    const int saved = errno;
    const char request = 1;
    [[maybe_unused]] const ssize_t ignored = write(pipe_ends[1], &request, 1);
    errno = saved;
}

void TakeRequests() {
    std::array<char, 64> requests{};
    while (read(pipe_ends[0], requests.data(), requests.size()) > 0) {
    }
}

}  // namespace

struct ShutdownSignals::Watch {
    std::unique_ptr<QSocketNotifier> notifier;
};

ShutdownSignals::ShutdownSignals() : watch_(std::make_unique<Watch>()) {
    if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    struct sigaction action {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    // Reads and waits of the serial layer go on where they were; the request waits for them.
    action.sa_flags = SA_RESTART;
    for (const int signal : kShutdownSignals) sigaction(signal, &action, nullptr);
}

ShutdownSignals::~ShutdownSignals() {
    for (const int signal : kShutdownSignals) std::signal(signal, SIG_DFL);
    watch_->notifier.reset();
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    pipe_ends[0] = pipe_ends[1] = -1;
}

void ShutdownSignals::OnRequest(std::function<bool()> handler) {
    watch_->notifier = std::make_unique<QSocketNotifier>(pipe_ends[0], QSocketNotifier::Read);
    QObject::connect(watch_->notifier.get(), &QSocketNotifier::activated,
                     [handler = std::move(handler)] {
                         TakeRequests();
                         handler();
                     });
}

}  // namespace kelvo
