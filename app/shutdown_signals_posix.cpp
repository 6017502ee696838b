#include <QSocketNotifier>
#include <csignal>

#include "main_window.h"
#include "shutdown_signals.h"
#include "signal_pipe.h"

namespace kelvo {

struct ShutdownSignals::Watch {
    SignalPipe pipe{SIGTERM, SIGHUP, SIGINT};
    std::unique_ptr<QSocketNotifier> notifier;
    // A file that reaches the size the process may write (ulimit -f) is a failed write that
    // the recording reports and ends, not the end of the program.
    void (*file_size_action)(int) = std::signal(SIGXFSZ, SIG_IGN);
};

ShutdownSignals::ShutdownSignals() : watch_(std::make_unique<Watch>()) {}

ShutdownSignals::~ShutdownSignals() {
    std::signal(SIGXFSZ, watch_->file_size_action);
}

void ShutdownSignals::OnRequest(TfrmMain& window) {
    watch_->notifier =
        std::make_unique<QSocketNotifier>(watch_->pipe.Descriptor(), QSocketNotifier::Read);
    QObject::connect(watch_->notifier.get(), &QSocketNotifier::activated,
                     [pipe = &watch_->pipe, &window] {
                         pipe->Drain();
                         window.close();
                     });
}

}  // namespace kelvo
